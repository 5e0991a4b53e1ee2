/*
 * Takes counter numbers and amounts out of a line's text and runs the lines that clear, draw and
 * print counters. The decoders store what they read in a `DecodedLine`, and the executors here
 * work from that and the shared `counters` without going back to the text. The number readers come
 * in pairs: one returns nothing past the 16-bit limit, and its partner turns that into the
 * overflow failure.
 */
#include "language/counters.hpp"

#include "machine/failure.hpp"
#include "machine/text.hpp"

#include <cmath>

namespace tovek {

int counter_number_of(std::string_view line) {
    std::size_t opening = line.find('(');
    if (opening == std::string_view::npos) {
        return 0;
    }
    // `find` counts from 0 and `character_at` from 1, so the character after a "(" at index 5 is
    // column 7. Just one digit is read: "(12" names counter 1.
    int digit = digit_value(character_at(line, static_cast<int>(opening) + 2));
    return digit < 0 ? 0 : digit;
}

std::optional<int16_t> digits_within_range(std::string_view line, int column) {
    int value = 0;
    for (int digit; (digit = digit_value(character_at(line, column))) >= 0; ++column) {
        value = value * 10 + digit;
        // Checked after each digit, so `value` cannot outgrow an `int` however long the run is:
        // 3276 followed by 8 makes 32768 and stops here.
        if (value > 32767) {
            return std::nullopt;
        }
    }
    return static_cast<int16_t>(value);
}

int16_t digits_at(std::string_view line, int column) {
    if (std::optional<int16_t> value = digits_within_range(line, column)) {
        return *value;
    }
    throw Failure(error::overflow);
}

std::optional<int16_t> amount_within_range(std::string_view line) {
    std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) {
        return int16_t{0};
    }
    return digits_within_range(line, static_cast<int>(comma) + 2);
}

int16_t amount_of(std::string_view line) {
    if (std::optional<int16_t> amount = amount_within_range(line)) {
        return *amount;
    }
    throw Failure(error::overflow);
}

bool decode_counter_change(Interpreter&, std::string_view line, DecodedLine& into) {
    into.counter = static_cast<uint8_t>(counter_number_of(line));
    into.amount = amount_of(line);
    return true;
}

// ".rese": the counter to clear.
bool decode_rese(Interpreter&, std::string_view line, DecodedLine& into) {
    into.counter = static_cast<uint8_t>(counter_number_of(line));
    return true;
}

int execute_rese(Interpreter& state, const DecodedLine& line, int number) {
    state.counters[line.counter] = 0;
    return number + 1;
}

// The highest value fails (error 6) as the line runs, so it is read then.
bool decode_ran(Interpreter&, std::string_view line, DecodedLine& into) {
    into.counter = static_cast<uint8_t>(counter_number_of(line));
    into.amount = amount_of(line);
    return true;
}

// Seeded afresh from the clock each time, so two draws in the same moment are equal.
int execute_ran(Interpreter& state, const DecodedLine& line, int) {
    state.machine.random.seed_random(state.machine.clock.seconds_since_midnight());
    double r = state.machine.random.next_random();
    // With `r` from 0 up to but not including 1, the draw lies in 1 to `amount`: 0.5 and 10 give
    // floor(5) + 1 = 6. An amount of 0 gives 1.
    state.counters[line.counter] =
        static_cast<int16_t>(1 + static_cast<int>(std::floor(r * line.amount)));
    return state.current_line + 1;
}

// The counter digit is the eighth character, not the one after "("; a "+" tenth keeps the row.
bool decode_pri(Interpreter&, std::string_view line, DecodedLine& into) {
    int digit = digit_value(character_at(line, 8));
    into.counter = static_cast<uint8_t>(digit < 0 ? 0 : digit);
    into.form = character_at(line, 10) == '+' ? 1 : 0;
    return true;
}

int execute_pri(Interpreter& state, const DecodedLine& line, int) {
    Screen& screen = state.machine.screen;
    screen.print_number(state.counters[line.counter]);
    if (line.form == 1) {
        screen.print_text(" ");
    } else {
        screen.print_line_end();
    }
    return state.current_line + 1;
}

} // namespace tovek
