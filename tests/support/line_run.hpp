#pragma once

#include "state/interpreter.hpp"

#include <string_view>

namespace tovek {

// Runs one line as the run runs a line read as it runs: its command's decoder reads it, and
// what that decoder picked executes it.
void run_line(Interpreter& state, std::string_view line);

} // namespace tovek
