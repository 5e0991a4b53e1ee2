#include "machine/code_page.hpp"

#include <array>
#include <cstring>

namespace tovek {

namespace {
// Code page 437 in Unicode, indexed by the screen byte.
constexpr std::array<std::string_view, 256> unicode_of_byte = {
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
} // namespace

std::string_view utf8_of(uint8_t character) {
    return unicode_of_byte[character];
}

std::optional<uint8_t> typed_byte_of(std::string_view utf8_character) {
    for (int byte = 128; byte < 256; ++byte) {
        if (unicode_of_byte[byte] == utf8_character) {
            return static_cast<uint8_t>(byte);
        }
    }
    return std::nullopt;
}

namespace {
// Whether the eight bytes at `bytes` are all printable ASCII (32..126), tested all at once: a
// byte below 32 borrows into its high bit, a byte above 126 carries into it or has it.
bool eight_printable(const char* bytes) {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    uint64_t x;
    std::memcpy(&x, bytes, sizeof x);
    uint64_t below_blank = (x - ones * ' ') & ~x & highs;
    uint64_t above_tilde = ((x + ones * (127 - '~')) | x) & highs;
    return (below_blank | above_tilde) == 0;
}
} // namespace

// Printable ASCII is its own UTF-8, so runs of it go across whole.
void append_utf8(std::string& out, std::string_view text) {
    std::size_t run = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (at + 8 <= text.size() && eight_printable(text.data() + at)) {
            at += 8;
            continue;
        }
        auto byte = static_cast<uint8_t>(text[at]);
        if (byte >= ' ' && byte < 127) {
            ++at;
            continue;
        }
        out.append(text.substr(run, at - run));
        out += unicode_of_byte[byte];
        run = ++at;
    }
    out.append(text.substr(run));
}

} // namespace tovek
