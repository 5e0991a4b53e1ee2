// text_to_number on arbitrary bytes: it gives a counter value or fails with overflow (6), and
// for plain decimal numbers and "&H", "&O" and "&B" constants it gives the value a careful
// reading of the same characters gives.
#include "fuzz_checks.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace tovek {
namespace {

constexpr std::size_t most_significant_digits = 15; // a double holds them exactly enough

// The value as a counter, or nullopt for overflow.
using Expected = std::optional<long>;

Expected in_counter_range(long value) {
    return value < -32768 || value > 32767 ? Expected() : Expected(value);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// "&H1F" and the like: digits of the base, a 16-bit pattern; nullopt past 65535.
std::optional<Expected> based_reading(std::string_view text) {
    if (text.size() < 2 || text[0] != '&') {
        return std::nullopt;
    }
    const std::string_view letters[] = {"Hh", "OoQq", "Bb"};
    const int bases[] = {16, 8, 2};
    for (int i = 0; i < 3; ++i) {
        if (letters[i].find(text[1]) == std::string_view::npos) {
            continue;
        }
        unsigned long value = 0;
        std::size_t at = 2;
        for (; at < text.size(); ++at) {
            char c = text[at];
            int digit = is_digit(c)              ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : 99;
            if (digit >= bases[i]) {
                break;
            }
            value =
                value * static_cast<unsigned long>(bases[i]) + static_cast<unsigned long>(digit);
            if (value > 65535) {
                return Expected();
            }
        }
        return Expected(value > 32767 ? static_cast<long>(value) - 65536
                                      : static_cast<long>(value));
    }
    return Expected(0); // "&" without a base letter reads as nothing
}

// Sign, digits and a fraction without an exponent, of at most fifteen significant digits:
// the nearest whole number, halves to even. nullopt when the oracle does not apply.
std::optional<Expected> decimal_reading(std::string_view text) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        ++at;
    }
    std::size_t significant = 0;
    bool leading = true;
    auto take_digits = [&] {
        for (; at < text.size() && is_digit(text[at]); ++at) {
            leading = leading && text[at] == '0';
            significant += leading ? 0 : 1;
        }
    };
    take_digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        take_digits();
    }
    if (at < text.size() && std::string_view("EeDd").find(text[at]) != std::string_view::npos) {
        return std::nullopt;
    }
    if (significant > most_significant_digits) {
        return std::nullopt;
    }
    std::string number(text.substr(0, at));
    double value = number.find_first_of("0123456789") == std::string::npos
                       ? 0.0
                       : std::strtod(number.c_str(), nullptr);
    double rounded = std::nearbyint(value); // the default rounding: halves to even
    if (std::fabs(rounded) > 40000.0) {
        return Expected();
    }
    return in_counter_range(static_cast<long>(rounded));
}

std::optional<Expected> careful_reading(std::string_view text) {
    std::size_t first = text.find_first_not_of(" \t\n");
    text.remove_prefix(first == std::string_view::npos ? text.size() : first);
    if (!text.empty() && text[0] == '&') {
        return based_reading(text);
    }
    return decimal_reading(text);
}

} // namespace
} // namespace tovek

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace tovek;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Expected got;
    try {
        got = text_to_number(text);
    } catch (const Failure& failure) {
        require(failure.number() == error::overflow, "a number fails only by overflow");
    }
    if (std::optional<Expected> expected = careful_reading(text)) {
        require(got == *expected, "the value is the number the characters make");
    }
    return 0;
}
