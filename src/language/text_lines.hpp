#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// A line shown as text, split at its variable references; when a reference has no ">" or names
// no variable, the line is substituted as it runs, where it fails.
bool decode_text_line(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_text_line(Interpreter& state, const DecodedLine& line, int number);
// Shows `line_text` as it stands, with the final "+" rule; does not move `current_line`.
void show_substituted_line(Interpreter& state);
// An empty line: one blank line; past the last line the run is over.
int execute_empty_line(Interpreter& state, const DecodedLine& line, int number);
// ".fee": the number of blank lines, in the digits after "(".
bool decode_fee(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_fee(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
