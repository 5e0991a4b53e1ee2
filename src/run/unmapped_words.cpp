/*
 * Describes a character by its code point or, when `code_point_of` gives 0, by its first byte
 * alone.
 */
#include "run/unmapped_words.hpp"

#include "machine/code_page.hpp"

#include <cstdint>
#include <string_view>

namespace tovek {

namespace {
// Fills from the right, four bits a digit: 0xE9 in two digits gives 9, then E. Bits beyond the
// width are dropped.
std::string hexadecimal(unsigned value, int digits) {
    static constexpr std::string_view hex_digits = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4) {
        text[static_cast<std::size_t>(i)] = hex_digits[value & 0xF];
    }
    return text;
}
} // namespace

std::string unmapped_character_words(const std::string& character) {
    char32_t code = code_point_of(character);
    if (code == 0) {
        return "the byte " + hexadecimal(static_cast<uint8_t>(character[0]), 2) +
               "h is no UTF-8 and reads as '?'";
    }
    int digits = 4; // as Unicode writes them: at least four, no more than the code needs
    // 0x20AC stays at four digits; 0x1F600 shifted by 16 leaves 1, so it takes five.
    while (digits < 6 && (code >> (4 * digits)) != 0) {
        ++digits;
    }
    return "'" + character + "' (U+" + hexadecimal(code, digits) +
           ") has no code in code page 437 and reads as '?'";
}

} // namespace tovek
