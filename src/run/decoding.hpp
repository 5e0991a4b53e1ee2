#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// Reads every stored line of the program once, after it has loaded, through its command's
// decoder. A line whose operands depend on the run, or whose reading fails, keeps its decoder to
// be read again as it runs, where it fails; so does every line when `read_lines_as_written` is
// set.
void decode_program(Interpreter& state);

} // namespace tovek
