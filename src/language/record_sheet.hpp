/*
 * Declares the two record sheet commands and binds each to its functions in a constant table
 * entry. The first must have run before the second, because the sheet's name passes between them
 * only through the interpreter's state.
 */
#pragma once

#include "language/command.hpp"

#include <string>

namespace tovek {

// ".resp": names the record sheet, from the eleventh character.
int execute_resp(Interpreter& state, const DecodedLine& line, int number);
// ".mar": appends the student's record to the sheet.
int execute_mar(Interpreter& state, const DecodedLine& line, int number);
void check_resp(LineCheck& check);
void resp_changes(const Interpreter& state, const DecodedLine& line, int number,
                  KnownChanges& changes);
void check_mar(LineCheck& check);
std::string resp_cause(const Interpreter& state, int error);
std::string mar_cause(const Interpreter& state, int error);

// The name is taken from the line's text at execution, so decoding leaves it alone; .changes lets
// the check of a later mark line know that a sheet has been named.
inline constexpr Command resp_command{.word = ".resp",
                                      .decode = read_as_it_runs,
                                      .execute = execute_resp,
                                      .check = check_resp,
                                      .changes = resp_changes,
                                      .cause = resp_cause};
inline constexpr Command mar_command{.word = ".mar",
                                     .decode = nothing_to_read,
                                     .execute = execute_mar,
                                     .check = check_mar,
                                     .cause = mar_cause};

} // namespace tovek
