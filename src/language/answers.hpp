#pragma once

#include "state/interpreter.hpp"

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

} // namespace tovek
