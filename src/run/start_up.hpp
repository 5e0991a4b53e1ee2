#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// Sign-on, the first load and the lesson; ends only by `RunEnded` or a failure.
[[noreturn]] void start_up(Interpreter& state);
// Loads `program_file` into the line store and decodes it; `current_line` moves on by one.
void load_program(Interpreter& state);

} // namespace tovek
