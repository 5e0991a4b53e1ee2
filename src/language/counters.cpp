#include "language/counters.hpp"

#include "console/failure.hpp"
#include "console/text.hpp"
#include "presentation/text_lines.hpp"

#include <cmath>

namespace tovek {

int counter_number_of(std::string_view line) {
    std::size_t opening = line.find('(');
    if (opening == std::string_view::npos) {
        return 0;
    }
    int digit = digit_value(character_at(line, static_cast<int>(opening) + 2));
    return digit < 0 ? 0 : digit;
}

int16_t digits_at(std::string_view line, int column) {
    int value = 0;
    for (int digit; (digit = digit_value(character_at(line, column))) >= 0; ++column) {
        value = value * 10 + digit;
        if (value > 32767) {
            throw Failure(error::overflow);
        }
    }
    return static_cast<int16_t>(value);
}

int16_t amount_of(std::string_view line) {
    std::size_t comma = line.find(',');
    return comma == std::string_view::npos ? 0 : digits_at(line, static_cast<int>(comma) + 2);
}

namespace {
int16_t& counter_of(Interpreter& state) {
    return state.counters[counter_number_of(state.line_text)];
}
} // namespace

// Counters wrap in 16 bits: 32767 plus 1 is -32768.
void execute_inc(Interpreter& state) {
    int16_t& counter = counter_of(state);
    counter = static_cast<int16_t>(counter + amount_of(state.line_text));
    ++state.current_line;
}

// The difference wraps first; only a result that is then below 0 is raised to 0.
void execute_dec(Interpreter& state) {
    int16_t& counter = counter_of(state);
    counter = static_cast<int16_t>(counter - amount_of(state.line_text));
    if (counter < 0) {
        counter = 0;
    }
    ++state.current_line;
}

// Any other ".res" line is no command: it is shown as text, like every unknown dot line.
void execute_res(Interpreter& state) {
    std::string_view word = std::string_view(state.line_text).substr(0, 5);
    if (word == ".rese") {
        execute_rese(state);
    } else if (word == ".resp") {
        execute_resp(state);
    } else {
        show_text_line(state);
    }
}

void execute_rese(Interpreter& state) {
    counter_of(state) = 0;
    ++state.current_line;
}

// The first ten characters are dropped whatever they hold; a shorter line is error 5.
void execute_resp(Interpreter& state) {
    state.record_sheet_file = without_first(state.line_text, 10);
    state.record_sheet_flag = 1;
    ++state.current_line;
}

// Seeded afresh from the clock each time, so two draws in the same moment are equal.
void execute_ran(Interpreter& state) {
    state.machine.random.seed_random(state.machine.clock.seconds_since_midnight());
    int16_t& counter = counter_of(state);
    int most = amount_of(state.line_text);
    double r = state.machine.random.next_random();
    counter = static_cast<int16_t>(1 + static_cast<int>(std::floor(r * most)));
    ++state.current_line;
}

// The counter digit is the eighth character, not the one after "("; a "+" tenth keeps the row.
void execute_pri(Interpreter& state) {
    const std::string& line = state.line_text;
    int digit = digit_value(character_at(line, 8));
    int16_t value = state.counters[digit < 0 ? 0 : digit];
    Screen& screen = state.machine.screen;
    screen.print_number(value);
    if (character_at(line, 10) == '+') {
        screen.print_text(" ");
    } else {
        screen.print_line_end();
    }
    ++state.current_line;
}

} // namespace tovek
