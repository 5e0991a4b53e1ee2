/*
 * Reads a counter digit and an amount out of a command line's text, carries out counter commands,
 * and reports lines whose digits stand where they are not read. The decoders store their operands
 * in a DecodedLine, from which the executors work before returning the number of the following
 * line. The checks judge the raw text by the same column rules, so a change to where a digit or
 * amount is read has to be made in both places.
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
    // `find` counts from 0 and columns count from 1, so the character after "(" is in column
    // opening + 2: in ".inc (3),25" the "(" is at 5 and the digit in column 7.
    int digit = digit_value(character_at(line, static_cast<int>(opening) + 2));
    return digit < 0 ? 0 : digit;
}

std::optional<int16_t> digits_within_range(std::string_view line, int column) {
    int value = 0;
    // Stops at the first character that is no digit. With no digit at `column` the result is 0,
    // which a caller cannot tell from a written 0.
    for (int digit; (digit = digit_value(character_at(line, column))) >= 0; ++column) {
        value = value * 10 + digit;
        // Tested after each digit, so `value` never passes 32767 * 10 + 9 = 327679 and a long run
        // of digits cannot overflow the int. It also keeps the cast below exact.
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
    // In ".inc (3),25" the comma is at 8, so reading starts in column 10 and gives 25.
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
    // An amount past 32767 throws from here, when the counter is already stored in `into`.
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
int execute_ran(Interpreter& state, const DecodedLine& line, int number) {
    state.machine.random.seed_random(state.machine.clock.seconds_since_midnight());
    double r = state.machine.random.next_random();
    // With r = 0.73 and an amount of 10, floor(7.3) is 7 and the counter becomes 8. An amount of 0
    // always gives 1.
    state.counters[line.counter] =
        static_cast<int16_t>(1 + static_cast<int>(std::floor(r * line.amount)));
    return number + 1;
}

// The counter digit is the eighth character, not the one after "("; a "+" tenth keeps the row.
bool decode_pri(Interpreter&, std::string_view line, DecodedLine& into) {
    int digit = digit_value(character_at(line, 8));
    into.counter = static_cast<uint8_t>(digit < 0 ? 0 : digit);
    into.form = character_at(line, 10) == '+' ? 1 : 0;
    return true;
}

int execute_pri(Interpreter& state, const DecodedLine& line, int number) {
    Screen& screen = state.machine.screen;
    screen.print_number(state.counters[line.counter]);
    if (line.form == 1) {
        screen.print_text(" ");
    } else {
        screen.print_line_end();
    }
    return number + 1;
}

// The counter digit right after the first "(": anything else, or no "(", picks counter 0.
void check_counter_digit(LineCheck& check) {
    std::size_t open = check.text.find('(');
    const int digit_column = static_cast<int>(open) + 2;
    // Without a "(", `digit_column` comes out as 1 and means nothing, so npos is tested first and
    // the warning then carries 0 instead.
    if (open == std::string::npos || digit_value(character_at(check.text, digit_column)) < 0) {
        check.say(Severity::warning, "counter-number",
                  "no counter digit 0 to 9 after a '(': the line works on counter 0",
                  open == std::string::npos ? 0 : digit_column);
    } else if (digit_value(character_at(check.text, digit_column + 1)) >= 0) {
        // In ".inc (12),5" it is counter 1 that changes.
        check.say(Severity::warning, "counter-number",
                  "a counter number of two digits: only the first counts", digit_column);
    }
}

void check_digit_column(LineCheck& check, int column) {
    if (digit_value(character_at(check.text, column)) < 0) {
        check.say(Severity::warning, "counter-number",
                  "no counter digit in column " + std::to_string(column) +
                      ": the line works on counter 0",
                  column);
    }
}

// The amount is read right after the first ",": a blank there makes it 0, whatever digits
// follow the blank.
void check_amount(LineCheck& check, std::string_view zero_means) {
    const std::size_t comma = check.text.find(',');
    const int column = static_cast<int>(comma) + 2;
    // A line without a comma has amount 0 and passes this test, so `column` is a real column
    // whenever the error is reported.
    if (!amount_within_range(check.text)) {
        check.say(Severity::error, "amount-too-large",
                  "the amount after ',' is past 32767: the run ends with an overflow", column);
        return;
    }
    if (comma == std::string::npos || character_at(check.text, column) != ' ') {
        return;
    }
    // In ".inc (3), 25" the blank is in column 10 and the digits start at position 10, so the
    // warning quotes "25" as the amount that is not read.
    const std::size_t digits = check.text.find_first_not_of(' ', comma + 1);
    if (digits != std::string::npos && digit_value(check.text[digits]) >= 0) {
        // When the digits reach the end of the text `end` is npos, and `substr` cuts the resulting
        // huge length to what is left.
        const std::size_t end = check.text.find_first_not_of("0123456789", digits);
        check.say(Severity::warning, "amount-after-blank",
                  "the amount is read right after the first ',', where a blank stands: " +
                      std::string(zero_means) + ", not " + check.text.substr(digits, end - digits) +
                      " (write ',' and the digits "
                      "together)",
                  column);
    }
}

void check_inc(LineCheck& check) {
    check_counter_digit(check);
    check_amount(check, "the line adds 0");
}

void check_dec(LineCheck& check) {
    check_counter_digit(check);
    check_amount(check, "the line takes 0 away");
}

void check_counter_change(LineCheck& check) {
    check_counter_digit(check);
    check_amount(check, "the amount is 0");
}

void check_rese(LineCheck& check) {
    check_counter_digit(check);
}

void check_pri(LineCheck& check) {
    // The column is fixed because decode_pri reads it without looking for a "("; the two must name
    // the same one.
    check_digit_column(check, 8);
}

} // namespace tovek
