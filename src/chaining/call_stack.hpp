#pragma once

#include "core/interpreter_state.hpp"

#include <string>

namespace tovek {

// "TOVEK" and the last digit of the depth, ".STK": TOVEK1.STK .. TOVEK9.STK, TOVEK0.STK.
std::string call_stack_file_name(int depth);
void execute_cal(Interpreter& state);
void return_from_call(Interpreter& state);
void save_caller_state(Interpreter& state);
void restore_caller_state(Interpreter& state);

} // namespace tovek
