#pragma once

#include "state/interpreter.hpp"

#include <string>
#include <string_view>

namespace tovek {

std::string drill_name_of(std::string_view line);
int execute_def(Interpreter& state, const DecodedLine& line, int number);
// ".per": the drill's first line, found once from the program's drills.
bool decode_per(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_per(Interpreter& state, const DecodedLine& line, int number);
// ".end" ends the drill that runs, or says what it ends from the line's text.
int execute_end(Interpreter& state, const DecodedLine& line, int number);
int execute_exi(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
