#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// The four-line report and the termination banner; ends the run.
[[noreturn]] void report_fatal_error(Interpreter& state, int error);

} // namespace tovek
