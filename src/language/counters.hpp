#pragma once

#include "language/command.hpp"

#include <optional>
#include <string_view>

namespace tovek {

// The counter digit right after the first "(", 0 when there is none.
int counter_number_of(std::string_view line);
// The run of digits right after the first ",", 0 when there is none; error 6 past 32767.
int16_t amount_of(std::string_view line);
// The same, or nothing past 32767, for a line that fails only after its other checks.
std::optional<int16_t> amount_within_range(std::string_view line);
// The run of digits that starts at a 1-based column; error 6 past 32767.
int16_t digits_at(std::string_view line, int column);
std::optional<int16_t> digits_within_range(std::string_view line, int column);

// ".inc" and ".dec": the counter and the amount. Their executors are written here, where the
// run loop sees them, so that it runs them in its own code.
bool decode_counter_change(Interpreter& state, std::string_view line, DecodedLine& into);

// Counters wrap in 16 bits: 32767 plus 1 is -32768.
inline int execute_inc(Interpreter& state, const DecodedLine& line, int number) {
    int16_t& counter = state.counters[line.counter];
    counter = static_cast<int16_t>(counter + line.amount);
    return number + 1;
}

// The difference wraps first; only a result that is then below 0 is raised to 0.
inline int execute_dec(Interpreter& state, const DecodedLine& line, int number) {
    int16_t& counter = state.counters[line.counter];
    auto difference = static_cast<int16_t>(counter - line.amount);
    counter = difference < 0 ? int16_t{0} : difference;
    return number + 1;
}
// ".rese": the counter to clear.
bool decode_rese(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_rese(Interpreter& state, const DecodedLine& line, int number);
// ".ran": the counter and the highest value.
bool decode_ran(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_ran(Interpreter& state, const DecodedLine& line, int number);
// ".pri": the counter in the eighth column, and whether a "+" keeps the row.
bool decode_pri(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_pri(Interpreter& state, const DecodedLine& line, int number);

// What a check says of a line's counter digit after "(", of a digit in a fixed column, and of
// its amount after ",".
void check_counter_digit(LineCheck& check);
void check_digit_column(LineCheck& check, int column);
// `zero_means` says what the line then does, for an amount that a blank after the ',' makes 0.
void check_amount(LineCheck& check, std::string_view zero_means);
void check_inc(LineCheck& check);
void check_dec(LineCheck& check);
void check_counter_change(LineCheck& check); // ".ran"
void check_rese(LineCheck& check);
void check_pri(LineCheck& check);

inline constexpr Command inc_command{
    .word = ".inc", .decode = decode_counter_change, .execute = execute_inc, .check = check_inc};
inline constexpr Command dec_command{
    .word = ".dec", .decode = decode_counter_change, .execute = execute_dec, .check = check_dec};
inline constexpr Command rese_command{
    .word = ".rese", .decode = decode_rese, .execute = execute_rese, .check = check_rese};
inline constexpr Command ran_command{
    .word = ".ran", .decode = decode_ran, .execute = execute_ran, .check = check_counter_change};
inline constexpr Command pri_command{
    .word = ".pri", .decode = decode_pri, .execute = execute_pri, .check = check_pri};

} // namespace tovek
