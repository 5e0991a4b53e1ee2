#include "machine/text.hpp"

#include "machine/failure.hpp"

#include <algorithm>
#include <cstddef>

namespace tovek {

namespace {

// Characters in a number are read one at a time until one cannot continue it.
class NumberReader {
  public:
    explicit NumberReader(std::string_view text) : text_(text) {}

    // The '\0' returned at the end is no digit, sign or letter, so the reading loops stop there
    // without a length check of their own. skip() has no bounds check and relies on a peek() that
    // found a character.
    char peek() const { return at_ < text_.size() ? text_[at_] : '\0'; }
    void skip() { ++at_; }

    bool take(char wanted) {
        if (at_ < text_.size() && text_[at_] == wanted) {
            ++at_;
            return true;
        }
        return false;
    }

  private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// A decimal number as 0.digits times ten to the power `point`, so that rounding can look at
// every digit the lesson wrote instead of a binary approximation.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    long long point = 0;
};

// Enough to push any digit string of a lesson line past the integer range or below one half.
constexpr long long exponent_limit = 1'000'000'000;

bool is_leading_gap(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool is_exponent_letter(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

int base_of_letter(char c) {
    switch (c) {
    case 'H':
    case 'h':
        return 16;
    case 'O':
    case 'o':
    case 'Q':
    case 'q':
        return 8;
    case 'B':
    case 'b':
        return 2;
    default:
        return 0;
    }
}

int based_digit_value(char c, int base) {
    int value = digit_value(c);
    if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    }
    // A digit too large for the base ends the number just as a foreign character does: '8' after
    // "&O" gives -1.
    return value < base ? value : -1;
}

// "&H", "&O" and "&B" constants are 16-bit patterns: 32768..65535 read as negative values.
int16_t read_based_number(NumberReader& reader, int base) {
    long value = 0;
    for (int digit = based_digit_value(reader.peek(), base); digit >= 0;
         digit = based_digit_value(reader.peek(), base)) {
        value = value * base + digit;
        // Checked after each digit, so value stays small enough for the next multiplication
        // however long the text is.
        if (value > 65535) {
            throw Failure(error::overflow);
        }
        reader.skip();
    }
    // The upper half wraps by 65536: "&HFFFF" is 65535 and becomes -1, "&H8000" becomes -32768.
    // With no digits at all the result is 0.
    return static_cast<int16_t>(value > 32767 ? value - 65536 : value);
}

// Leading zeros carry no digit; they only move the decimal point when they follow it.
void read_digits(NumberReader& reader, DecimalNumber& number, bool after_point) {
    for (char c = reader.peek(); digit_value(c) >= 0; c = reader.peek()) {
        // Dropping leading zeros keeps the first stored digit nonzero, which rounded_magnitude
        // needs to judge size from point alone. "0.05" gives digits "5" and point -1, "12.5" gives
        // "125" and point 2.
        if (number.digits.empty() && c == '0') {
            if (after_point) {
                --number.point;
            }
        } else {
            number.digits += c;
            if (!after_point) {
                ++number.point;
            }
        }
        reader.skip();
    }
}

long long read_exponent(NumberReader& reader) {
    bool negative = false;
    if (!reader.take('+')) {
        negative = reader.take('-');
    }
    long long exponent = 0;
    for (int digit = digit_value(reader.peek()); digit >= 0; digit = digit_value(reader.peek())) {
        // Capping at every step keeps a long exponent from overflowing long long; the loop still
        // consumes the remaining digits.
        exponent = std::min(exponent * 10 + digit, exponent_limit);
        reader.skip();
    }
    return negative ? -exponent : exponent;
}

DecimalNumber read_decimal_number(NumberReader& reader) {
    DecimalNumber number;
    if (!reader.take('+')) {
        number.negative = reader.take('-');
    }
    read_digits(reader, number, false);
    if (reader.take('.')) {
        read_digits(reader, number, true);
    }
    if (is_exponent_letter(reader.peek())) {
        reader.skip();
        // The exponent just shifts the point: "1E2" has digits "1" and point 1 + 2 = 3, so 100. A
        // letter with no digits after it adds 0.
        number.point += read_exponent(reader);
    }
    return number;
}

// The nearest whole number to the magnitude, halves going to the even neighbour; anything of
// six or more integer digits cannot fit a counter.
long rounded_magnitude(const DecimalNumber& number) {
    // No digits means zero. A negative point means a value below 0.1, which rounds to 0; point 0
    // must go on, since "0.6" rounds to 1.
    if (number.digits.empty() || number.point < 0) {
        return 0;
    }
    if (number.point > 5) {
        throw Failure(error::overflow);
    }
    const auto whole_digits = static_cast<std::size_t>(number.point);
    long whole = 0;
    for (std::size_t i = 0; i < whole_digits; ++i) {
        // Places beyond the stored digits count as zeros, as in "1E2", where only the 1 is stored.
        whole = whole * 10 + (i < number.digits.size() ? number.digits[i] - '0' : 0);
    }
    if (whole_digits >= number.digits.size()) {
        return whole;
    }
    const char first_fraction_digit = number.digits[whole_digits];
    // A 5 is an exact half only if nothing but zeros follows: "2.500" is a tie, "2.501" lies above
    // it.
    const bool more_follows =
        number.digits.find_first_not_of('0', whole_digits + 1) != std::string::npos;
    const bool above_half =
        first_fraction_digit > '5' || (first_fraction_digit == '5' && more_follows);
    const bool exactly_half = first_fraction_digit == '5' && !more_follows;
    // On a tie only an odd whole part moves up, so "2.5" gives 2 and "3.5" gives 4.
    return above_half || (exactly_half && whole % 2 == 1) ? whole + 1 : whole;
}

int16_t to_counter_range(const DecimalNumber& number) {
    const long magnitude = rounded_magnitude(number);
    const long value = number.negative ? -magnitude : magnitude;
    // The range is tested after rounding and with the sign applied: "32767.5" rounds to 32768 and
    // fails, while "-32768.5" rounds to -32768 and passes.
    if (value < -32768 || value > 32767) {
        throw Failure(error::overflow);
    }
    return static_cast<int16_t>(value);
}

void require_count(int count) {
    if (count < 0) {
        throw Failure(error::illegal_function_call);
    }
}

void require_position(int position) {
    if (position < 1) {
        throw Failure(error::illegal_function_call);
    }
}

} // namespace

std::string to_upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = upper_letter(c);
    }
    return result;
}

int find_text(int start, std::string_view text, std::string_view pattern) {
    require_position(start);
    // The position check has to come first, because start - 1 would turn into a huge unsigned
    // offset for a start below 1.
    const auto from = static_cast<std::size_t>(start - 1);
    if (text.empty() || from >= text.size()) {
        return 0;
    }
    const std::size_t found = text.find(pattern, from);
    return found == std::string_view::npos ? 0 : static_cast<int>(found) + 1;
}

std::string left_chars(std::string_view text, int count) {
    require_count(count);
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string right_chars(std::string_view text, int count) {
    require_count(count);
    // Limiting kept to the length stops the unsigned subtraction below from wrapping when count is
    // larger than the text.
    const std::size_t kept = std::min(text.size(), static_cast<std::size_t>(count));
    return std::string(text.substr(text.size() - kept));
}

std::string mid_chars(std::string_view text, int position, int count) {
    require_position(position);
    require_count(count);
    const auto from = static_cast<std::size_t>(position - 1);
    // substr throws std::out_of_range for an offset beyond the end, so that case returns early; a
    // count that is too long is cut by substr itself.
    if (from >= text.size()) {
        return "";
    }
    return std::string(text.substr(from, static_cast<std::size_t>(count)));
}

std::string mid_chars(std::string_view text, int position) {
    require_position(position);
    const auto from = static_cast<std::size_t>(position - 1);
    return from >= text.size() ? "" : std::string(text.substr(from));
}

std::string from_column(std::string_view text, int column) {
    return mid_chars(text, column);
}

std::string without_first(std::string_view text, int count) {
    // Signed arithmetic lets a count above the length show up as negative. A negative count makes
    // kept exceed the length, and the min below then returns the whole text.
    const long long kept = static_cast<long long>(text.size()) - count;
    if (kept < 0) {
        throw Failure(error::illegal_function_call);
    }
    const std::size_t from = text.size() - std::min(text.size(), static_cast<std::size_t>(kept));
    return std::string(text.substr(from));
}

char character_at(std::string_view text, int column) {
    if (column < 1 || static_cast<std::size_t>(column) > text.size()) {
        return '\0';
    }
    return text[static_cast<std::size_t>(column - 1)];
}

int digit_value(char c) {
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

int16_t text_to_number(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && is_leading_gap(text[first])) {
        ++first;
    }
    NumberReader reader(text.substr(first));
    if (reader.take('&')) {
        const int base = base_of_letter(reader.peek());
        // "&" followed by any other character, or by nothing, reads as 0 and is no error.
        if (base == 0) {
            return 0;
        }
        reader.skip();
        return read_based_number(reader, base);
    }
    return to_counter_range(read_decimal_number(reader));
}

std::string number_to_text(int value) {
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

} // namespace tovek
