#pragma once

#include "language/command.hpp"

namespace tovek {

// ".acc" and ".mat" read their line as they run: the variable to keep the answer in, and the
// patterns after substitution.
int execute_acc(Interpreter& state, const DecodedLine& line, int number);
int execute_mat(Interpreter& state, const DecodedLine& line, int number);
// Whether a pattern of a ".mat" line (substituted) fits the last answer as the mode judges.
bool any_pattern_fits(const Interpreter& state, std::string_view line);
// ".exa" judges whole answers from here on, ".key" keywords.
int execute_exa(Interpreter& state, const DecodedLine& line, int number);
int execute_key(Interpreter& state, const DecodedLine& line, int number);
// ".cas": folding is on when the line holds ".caseon" (its position, 1-based), off otherwise.
bool decode_cas(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_cas(Interpreter& state, const DecodedLine& line, int number);

void check_mat(LineCheck& check);
std::string mat_decision(const Interpreter& state, int number, int next);
// A reference of ".acc" or ".mat" that names no variable.
std::string answer_cause(const Interpreter& state, int error);

inline constexpr Command acc_command{
    .word = ".acc", .decode = read_as_it_runs, .execute = execute_acc, .cause = answer_cause};
inline constexpr Command mat_command{.word = ".mat",
                                     .decode = read_as_it_runs,
                                     .execute = execute_mat,
                                     .check = check_mat,
                                     .decision = mat_decision,
                                     .cause = answer_cause};
inline constexpr Command exa_command{
    .word = ".exa", .decode = nothing_to_read, .execute = execute_exa};
inline constexpr Command key_command{
    .word = ".key", .decode = nothing_to_read, .execute = execute_key};
inline constexpr Command cas_command{.word = ".cas", .decode = decode_cas, .execute = execute_cas};

} // namespace tovek
