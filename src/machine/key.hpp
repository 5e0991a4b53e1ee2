#pragma once

#include <cstdint>

namespace tovek {

// A key as the PC reports it: the character of an ordinary key, or for a key without one (the
// cursor and function keys) character 0 and the key's scan code.
struct Key {
    uint8_t character = 0;
    uint8_t scan_code = 0;

    static constexpr Key typed(char character) { return {static_cast<uint8_t>(character), 0}; }
    static constexpr Key without_character(uint8_t scan_code) { return {0, scan_code}; }
    bool has_character() const { return character != 0; }
    bool operator==(const Key&) const = default;
};

// The PC's scan codes of the keys that have no character.
namespace scan_code {
constexpr uint8_t shift_tab = 15;
constexpr uint8_t f1 = 59; // F2 to F10 follow in order
constexpr uint8_t f10 = 68;
constexpr uint8_t home = 71;
constexpr uint8_t up_arrow = 72;
constexpr uint8_t page_up = 73;
constexpr uint8_t left_arrow = 75;
constexpr uint8_t right_arrow = 77;
constexpr uint8_t end = 79;
constexpr uint8_t down_arrow = 80;
constexpr uint8_t page_down = 81;
constexpr uint8_t insert = 82;
constexpr uint8_t delete_key = 83;
constexpr uint8_t f11 = 133;
constexpr uint8_t f12 = 134;
} // namespace scan_code

namespace keys {
constexpr Key enter = Key::typed('\r');
constexpr Key backspace = Key::typed('\b');
constexpr Key escape = Key::typed('\x1b');
constexpr Key left_arrow = Key::without_character(scan_code::left_arrow);
} // namespace keys

} // namespace tovek
