#pragma once

#include "state/interpreter.hpp"

#include <string>

namespace tovek {

// Opens `program_file`, loads it into the line store and decodes it; `current_line` moves on by
// one.
void load_program(Interpreter& state);
void load_file(Interpreter& state, int channel);
void load_line(Interpreter& state, std::string load_text);
std::string collapse_blanks(const std::string& load_text);
void load_copy_file(Interpreter& state, const std::string& load_text);

} // namespace tovek
