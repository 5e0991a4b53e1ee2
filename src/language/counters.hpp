#pragma once

#include "core/interpreter_state.hpp"

#include <string_view>

namespace tovek {

// The counter digit right after the first "(", 0 when there is none.
int counter_number_of(std::string_view line);
// The run of digits right after the first ",", 0 when there is none; error 6 past 32767.
int16_t amount_of(std::string_view line);
// The run of digits that starts at a 1-based column; error 6 past 32767.
int16_t digits_at(std::string_view line, int column);

void execute_inc(Interpreter& state);
void execute_dec(Interpreter& state);
// ".rese" and ".resp", told apart by their fifth character.
void execute_res(Interpreter& state);
void execute_rese(Interpreter& state);
void execute_resp(Interpreter& state);
void execute_ran(Interpreter& state);
void execute_pri(Interpreter& state);

} // namespace tovek
