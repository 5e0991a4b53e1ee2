/*
 * Declares the executors that step `current_line` through a lesson's nested conditional blocks.
 */
#pragma once

#include "core/interpreter_state.hpp"

namespace tovek {

void execute_if(Interpreter& state);
void execute_els(Interpreter& state);
void execute_endd(Interpreter& state);
void skip_conditional(Interpreter& state);

} // namespace tovek
