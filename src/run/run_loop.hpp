#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// Runs the program in memory line after line until the run ends; a call or a return loads
// the next program on the way.
[[noreturn]] void run_lesson(Interpreter& state);

// The executor of a line read as it runs: fetches it into `line_text`, reads it with its
// command's decoder and runs what that picked; loads the next program when a call or a return
// asked for one.
int run_as_written(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
