#pragma once

#include "language/command.hpp"

#include <string>

namespace tovek {

// ".mon": which display memory ".scr" writes into.
bool decode_mon(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_mon(Interpreter& state, const DecodedLine& line, int number);
// ".mod": the display mode, by its word after "=".
bool decode_mod(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_mod(Interpreter& state, const DecodedLine& line, int number);
// ".scr" names its image as it runs; the search along the path starts afresh each time.
int execute_scr(Interpreter& state, const DecodedLine& line, int number);
// ".pos": the row and the column to move the cursor to.
bool decode_pos(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_pos(Interpreter& state, const DecodedLine& line, int number);
int execute_cle(Interpreter& state, const DecodedLine& line, int number);

// What a ".mod" line changes of what a check knows: the mode it switches to.
void mod_changes(const Interpreter& state, const DecodedLine& line, int number,
                 KnownChanges& changes);
// The number a check knows the 640x200 mode by, in which no colour can be set.
inline constexpr int two_colour_mode = 2;
void check_mod(LineCheck& check);
void check_scr(LineCheck& check);
void check_pos(LineCheck& check);
std::string mon_cause(const Interpreter& state, int error);
std::string mod_cause(const Interpreter& state, int error);
std::string scr_cause(const Interpreter& state, int error);
std::string pos_cause(const Interpreter& state, int error);

inline constexpr Command mon_command{
    .word = ".mon", .decode = decode_mon, .execute = execute_mon, .cause = mon_cause};
inline constexpr Command mod_command{.word = ".mod",
                                     .decode = decode_mod,
                                     .execute = execute_mod,
                                     .check = check_mod,
                                     .changes = mod_changes,
                                     .cause = mod_cause};
inline constexpr Command scr_command{.word = ".scr",
                                     .decode = read_as_it_runs,
                                     .execute = execute_scr,
                                     .check = check_scr,
                                     .cause = scr_cause};
inline constexpr Command pos_command{.word = ".pos",
                                     .decode = decode_pos,
                                     .execute = execute_pos,
                                     .check = check_pos,
                                     .cause = pos_cause};
inline constexpr Command cle_command{
    .word = ".cle", .decode = nothing_to_read, .execute = execute_cle};

} // namespace tovek
