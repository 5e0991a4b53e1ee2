/*
 * Declares one line command, which works on the shared interpreter state.
 */
#pragma once

#include "core/interpreter_state.hpp"

namespace tovek {

void execute_tex(Interpreter& state);

} // namespace tovek
