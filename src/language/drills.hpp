#pragma once

#include "language/command.hpp"

#include <string>
#include <string_view>

namespace tovek {

std::string drill_name_of(std::string_view line);
// The ".end" of the definition at line `define_line`: the first later line that is exactly
// ".end", or 0 when there is none.
int drill_end_line(const Interpreter& state, int define_line);

int execute_def(Interpreter& state, const DecodedLine& line, int number);
// ".per": the drill's first line, found once from the program's drills.
bool decode_per(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_per(Interpreter& state, const DecodedLine& line, int number);
// ".end" ends the drill that runs, or says what it ends from the line's text.
int execute_end(Interpreter& state, const DecodedLine& line, int number);
int execute_exi(Interpreter& state, const DecodedLine& line, int number);

void def_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                    Surroundings around, NextLines& next);
void per_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                    Surroundings around, NextLines& next);
void end_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                    Surroundings around, NextLines& next);
void exi_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                    Surroundings around, NextLines& next);
void check_def(LineCheck& check);
void check_per(LineCheck& check);
void check_end(LineCheck& check);
void check_exi(LineCheck& check);
std::string def_cause(const Interpreter& state, int error);
std::string per_cause(const Interpreter& state, int error);
std::string end_cause(const Interpreter& state, int error);

// ".def" is also how a ".define" line is met as it runs.
inline constexpr Command def_command{.word = ".def",
                                     .decode = nothing_to_read,
                                     .execute = execute_def,
                                     .next_lines = def_next_lines,
                                     .check = check_def,
                                     .cause = def_cause};
inline constexpr Command per_command{.word = ".per",
                                     .decode = decode_per,
                                     .execute = execute_per,
                                     .next_lines = per_next_lines,
                                     .check = check_per,
                                     .cause = per_cause};
inline constexpr Command end_command{.word = ".end",
                                     .decode = read_as_it_runs,
                                     .execute = execute_end,
                                     .next_lines = end_next_lines,
                                     .check = check_end,
                                     .cause = end_cause};
inline constexpr Command exi_command{.word = ".exi",
                                     .decode = nothing_to_read,
                                     .execute = execute_exi,
                                     .next_lines = exi_next_lines,
                                     .check = check_exi};

} // namespace tovek
