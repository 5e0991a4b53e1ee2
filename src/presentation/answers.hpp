/*
 * Line commands that take a typed answer and count its pattern matches.
 */
#pragma once

#include "core/interpreter_state.hpp"

namespace tovek {

void execute_acc(Interpreter& state);
void execute_mat(Interpreter& state);

} // namespace tovek
