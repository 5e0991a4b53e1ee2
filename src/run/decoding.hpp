#pragma once

#include "run/line_places.hpp"
#include "state/interpreter.hpp"

namespace tovek {

// Reads every stored line of the program once, after it has loaded, through its command's
// decoder. A line whose operands depend on the run, or whose reading fails, keeps its decoder to
// be read again as it runs, where it fails; so does every line when `read_lines_as_written` is
// set. Then each line is given its place in the run loop.
void decode_program(Interpreter& state);

// The executor of a line read as it runs: fetches it into `line_text`, reads it with its
// command's decoder and runs what that picked.
int run_as_written(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
