#pragma once

#include "state/interpreter.hpp"

#include <string>

namespace tovek {

// "TOVEK" and the last digit of the depth, ".STK": TOVEK1.STK .. TOVEK9.STK, TOVEK0.STK.
std::string call_stack_file_name(int depth);
// The call stack file of that depth in the run's folder for them (the current folder unless
// `call_stack_folder` names another).
std::string call_stack_file_place(const Interpreter& state, int depth);
// ".cal" and ".sto" ask the run to load the next program (`program_to_load`) rather than
// loading it themselves.
int execute_cal(Interpreter& state, const DecodedLine& line, int number);
int execute_sto(Interpreter& state, const DecodedLine& line, int number);
void save_caller_state(Interpreter& state);
void restore_caller_state(Interpreter& state);

} // namespace tovek
