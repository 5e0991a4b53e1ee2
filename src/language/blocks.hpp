#pragma once

#include "language/command.hpp"

#include <string>
#include <string_view>

namespace tovek {

// ".if ": the counter in the eleventh column and the threshold it must reach.
bool decode_if(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_if(Interpreter& state, const DecodedLine& line, int number);
int execute_els(Interpreter& state, const DecodedLine& line, int number);
int execute_endd(Interpreter& state, const DecodedLine& line, int number);

// How the skip over a block reads a line: an empty line stops it, a line that starts with
// ".if" opens a block inside (whatever follows), ".else" and ".enddo" may end it.
enum class SkipMark { other, empty_line, if_line, else_line, enddo_line };
SkipMark skip_mark_of(std::string_view line);
// Where the skip that begins at line `from` stops: the ".else" or ".enddo" of the block it
// began in, or 0 when an empty line stops it first.
int skip_stop_line(const Interpreter& state, int from);
// Skips forward from line `from` to the ".else" or ".enddo" of its block; gives the line after.
int skip_conditional(Interpreter& state, int from);

void if_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                   Surroundings around, NextLines& next);
void els_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                    Surroundings around, NextLines& next);
void check_if(LineCheck& check);
std::string if_decision(const Interpreter& state, int number, int next);
std::string if_cause(const Interpreter& state, int error);
std::string els_cause(const Interpreter& state, int error);

inline constexpr Command if_command{.word = ".if ",
                                    .decode = decode_if,
                                    .execute = execute_if,
                                    .next_lines = if_next_lines,
                                    .check = check_if,
                                    .decision = if_decision,
                                    .cause = if_cause};
inline constexpr Command els_command{.word = ".els",
                                     .decode = nothing_to_read,
                                     .execute = execute_els,
                                     .next_lines = els_next_lines,
                                     .cause = els_cause};
inline constexpr Command endd_command{
    .word = ".endd", .decode = nothing_to_read, .execute = execute_endd};

} // namespace tovek
