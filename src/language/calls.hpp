#pragma once

#include "language/command.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// The program a ".cal" line names: all from its seventh character on; none when the line is too
// short to name one.
std::optional<std::string> called_program_name(std::string_view line);
// "TOVEK" and the last digit of the depth, ".STK": TOVEK1.STK .. TOVEK9.STK, TOVEK0.STK.
std::string call_stack_file_name(int depth);
// Whether `name` is the name of a call stack file of some depth, as `call_stack_file_name` gives.
bool is_call_stack_file_name(std::string_view name);
// The call stack file of that depth in the run's folder for them (the current folder unless
// `call_stack_folder` names another).
std::string call_stack_file_place(const Interpreter& state, int depth);
// ".cal" and ".sto" ask the run to load the next program (`program_to_load`) rather than
// loading it themselves; they put the run at the line before the one to run first there, as
// the load moves it on by one.
int execute_cal(Interpreter& state, const DecodedLine& line, int number);
int execute_sto(Interpreter& state, const DecodedLine& line, int number);
void save_caller_state(Interpreter& state);
void restore_caller_state(Interpreter& state);

void cal_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                    Surroundings around, NextLines& next);
void sto_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                    Surroundings around, NextLines& next);
void cal_changes(const Interpreter& state, const DecodedLine& line, int number,
                 KnownChanges& changes);
void check_cal(LineCheck& check);
std::string cal_cause(const Interpreter& state, int error);
std::string sto_cause(const Interpreter& state, int error);

inline constexpr Command cal_command{.word = ".cal",
                                     .decode = read_as_it_runs,
                                     .execute = execute_cal,
                                     .next_lines = cal_next_lines,
                                     .check = check_cal,
                                     .changes = cal_changes,
                                     .cause = cal_cause};
// A return loads the caller: the report shows this line.
inline constexpr Command sto_command{.word = ".sto",
                                     .decode = read_as_it_runs,
                                     .execute = execute_sto,
                                     .next_lines = sto_next_lines,
                                     .cause = sto_cause};

} // namespace tovek
