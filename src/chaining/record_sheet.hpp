/*
 * Declares the ".mar" handler, which ends the run instead of returning.
 */
#pragma once

#include "core/interpreter_state.hpp"

namespace tovek {

void execute_mar(Interpreter& state);

} // namespace tovek
