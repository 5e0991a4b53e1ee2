#pragma once

#include "language/command.hpp"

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
// A line that starts with "." but no command word is said; so are its references.
void check_text_line(LineCheck& check);
std::string text_line_cause(const Interpreter& state, int error);

inline constexpr Command text_line_command{.decode = decode_text_line,
                                           .execute = execute_text_line,
                                           .check = check_text_line,
                                           .cause = text_line_cause};
inline constexpr Command empty_line_command{.decode = nothing_to_read,
                                            .execute = execute_empty_line};
inline constexpr Command fee_command{.word = ".fee", .decode = decode_fee, .execute = execute_fee};

} // namespace tovek
