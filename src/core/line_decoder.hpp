#pragma once

#include "core/interpreter_state.hpp"

namespace tovek {

// Reads every stored line of the program once, after it has loaded, into the form the run
// loop executes directly: the counter commands, jumps whose labels are known, block openings
// and closings, labels and comments. Every other line, and every line whose execution could
// end in a message or an error, stays general and runs through its handler.
void decode_program(Interpreter& state);

} // namespace tovek
