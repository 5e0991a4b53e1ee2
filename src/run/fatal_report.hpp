#pragma once

#include "state/interpreter.hpp"

#include <string>

namespace tovek {

// The four-line report and the termination banner; ends the run. `detail`, the failure's words
// for the one who started the run, goes with the run's end and never onto the screen; without
// it the words beside the screen say where and why, with the host's words for a file.
[[noreturn]] void report_fatal_error(Interpreter& state, int error, std::string detail = "",
                                     const std::string& host_words = "");

} // namespace tovek
