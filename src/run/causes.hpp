#pragma once

#include "state/interpreter.hpp"

#include <string>

namespace tovek {

// The plain words said beside the screen when a lesson fails, for its author: the lesson file
// and the line in that file, the line as written, and the cause, with what was tried. The
// screen keeps the PC's own report; these never go onto it.

// For a failure that ends in the fatal error report: its number and the host's words, if any.
std::string failure_diagnostic(const Interpreter& state, int error, const std::string& host_words);

// For a language message that ended the run (`state.language_message`).
std::string message_diagnostic(const Interpreter& state);

// Where the run stands: "FILE, line N" in the file the line came from, or the file that was
// loading.
std::string place_in_words(const Interpreter& state);

} // namespace tovek
