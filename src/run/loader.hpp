#pragma once

#include "state/interpreter.hpp"

#include <string>
#include <string_view>

namespace tovek {

// Opens `program_file`, loads it into the line store and decodes it; `current_line` moves on by
// one.
void load_program(Interpreter& state);
void load_file(Interpreter& state, int channel);
void load_line(Interpreter& state, std::string load_text);
// The load-time words: a ".copy" line is replaced by the file's lines, a ".define" line
// registers its drill.
bool copies_file(std::string_view load_text);
bool defines_drill(std::string_view load_text);
std::string collapse_blanks(const std::string& load_text);
void load_copy_file(Interpreter& state, const std::string& load_text);

} // namespace tovek
