#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// Runs the program in memory line after line until the run ends; a call or a return loads
// the next program on the way.
[[noreturn]] void run_lesson(Interpreter& state);

} // namespace tovek
