#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Text and number services of the emulated PC. Lesson text is code page 437 bytes; positions
// are 1-based as the lesson language counts them.
namespace tovek {

// Letters a..z become A..Z; every other byte stays. Written here, whole, so that a module
// without the interpreter (the server) compares names by the same rule.
inline char upper_letter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string to_upper(std::string_view text);
// Whether two texts are the same but for the letter case of a..z, as DOS compares names.
inline bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t at = 0; at < a.size(); ++at) {
        if (upper_letter(a[at]) != upper_letter(b[at])) {
            return false;
        }
    }
    return true;
}

// 1-based position of the first `pattern` in `text` at or after `start`; 0 when `text` is
// empty, `start` is past its end, or there is none. An empty pattern yields `start`.
// `start` below 1 is error 5.
int find_text(int start, std::string_view text, std::string_view pattern);

// The substring rules: a count beyond the length gives a shorter result; a negative count or
// a position below 1 is error 5.
std::string left_chars(std::string_view text, int count);
std::string right_chars(std::string_view text, int count);
std::string mid_chars(std::string_view text, int position, int count);
std::string mid_chars(std::string_view text, int position);

// The characters from `column` (1-based) to the end; empty past the end; error 5 below 1.
std::string from_column(std::string_view text, int column);

// The text without its first `count` characters, taken as the last (length - count)
// characters: a text shorter than `count` is error 5.
std::string without_first(std::string_view text, int count);

// The byte at a 1-based column, or '\0' when the column lies outside the text.
char character_at(std::string_view text, int column);

// The value of a decimal digit character, or -1 for any other character.
int digit_value(char c);

// The lines of a text read whole, each ended by LF or CR LF (the end not kept); a last line
// without its end counts too.
std::vector<std::string_view> lines_of(std::string_view text);

// Reads a number as the PC's numeric input does and rounds it to the nearest 16-bit integer
// (halves to even); error 6 outside -32768..32767.
int16_t text_to_number(std::string_view text);

// Sign position (blank or "-") and digits: 5 gives " 5", -5 gives "-5".
std::string number_to_text(int value);

} // namespace tovek
