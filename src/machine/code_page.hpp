#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// Code page 437 in Unicode, indexed by the screen byte. Kept here, with the look-ups below, so
// that a front end in a module of its own reads characters without calling the interpreter.
inline constexpr std::array<std::string_view, 256> unicode_of_byte = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",  "►",  "◄", "↕",
    "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼", " ", "!", "\"", "#",  "$", "%",
    "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3", "4", "5",  "6",  "7", "8",
    "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F", "G", "H",  "I",  "J", "K",
    "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",  "\\", "]", "^",
    "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n",  "o",  "p", "q",
    "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂", "Ç", "ü",  "é",  "â", "ä",
    "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å", "É", "æ", "Æ", "ô", "ö",  "ò",  "û", "ù",
    "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ", "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º",  "¿",  "⌐", "¬",
    "½", "¼", "¡", "«", "»", "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║",  "╗",  "╝", "╜",
    "╛", "┐", "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═",  "╬",  "╧", "╨",
    "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀", "α",  "ß",  "Γ", "π",
    "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩", "≡", "±", "≥", "≤",  "⌠",  "⌡", "÷",
    "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", " ",
};

// The Unicode form of a screen character (code page 437) as UTF-8: 0 and 32 are blanks,
// 1..31 and 127 the PC's pictures. Never a control code.
inline std::string_view utf8_of(uint8_t character) {
    return unicode_of_byte[character];
}

// The code page byte (128..255) of one character typed beyond ASCII, given as UTF-8; nothing
// when the code page has no such character.
inline std::optional<uint8_t> typed_byte_of(std::string_view utf8_character) {
    for (int byte = 128; byte < 256; ++byte) {
        if (unicode_of_byte[byte] == utf8_character) {
            return static_cast<uint8_t>(byte);
        }
    }
    return std::nullopt;
}

// Appends the UTF-8 forms of every byte of `text`.
void append_utf8(std::string& out, std::string_view text);

// Words for the host's terminal or an editor that hold a lesson's bytes beside the host's own
// (its file paths, in UTF-8): a UTF-8 character of the host beyond the controls is kept, and
// every other byte becomes the Unicode form of its screen character, so that no byte of a
// lesson reaches the host as a control code.
std::string host_text_of(std::string_view words);

// How the text of a file a lesson reads is taken: as the PC's code page 437, as UTF-8 (made
// code page 437 as it is read), or as whichever of the two the file's bytes say it is. `bytes`
// is a file that is no text (a screen image, a call stack file): every byte as stored.
enum class TextEncoding { code_page_437, utf8, detected, bytes };

// The UTF-8 byte order mark, which an editor may put before a file's first line.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// How many bytes the UTF-8 character that begins with `lead` takes (1 for ASCII); 0 when no
// character can begin with it (a continuation byte, or one that only an overlong or too large
// form would begin with).
inline std::size_t utf8_length_of(uint8_t lead) {
    return lead < 0x80                   ? 1
           : lead >= 0xC2 && lead < 0xE0 ? 2
           : lead >= 0xE0 && lead < 0xF0 ? 3
           : lead >= 0xF0 && lead < 0xF5 ? 4
                                         : 0;
}

// The code point of the one UTF-8 character `utf8_character` begins with; 0 when it is none.
char32_t code_point_of(std::string_view utf8_character);

// Whether `bytes` are UTF-8 from end to end (no overlong forms, no surrogates).
bool is_valid_utf8(std::string_view bytes);

// A character of UTF-8 text that code page 437 has no code for, at `offset` in that text.
struct UnmappedCharacter {
    std::size_t offset = 0;
    std::string character; // its UTF-8 bytes; a byte that is no UTF-8 stands alone
};

// The code page 437 form of UTF-8 text: ASCII as it is, every other character by its code,
// and "?" for one the code page lacks (noted in `unmapped`). Control pictures that a line
// end, a tab, a form feed or the end-of-data mark would become are unmapped too, so that a
// character never changes how the file's lines are read.
std::string code_page_text_of(std::string_view utf8, std::vector<UnmappedCharacter>& unmapped);

} // namespace tovek
