#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// The Unicode form of a screen character (code page 437) as UTF-8: 0 and 32 are blanks,
// 1..31 and 127 the PC's pictures. Never a control code.
std::string_view utf8_of(uint8_t character);

// The code page byte (128..255) of one character typed beyond ASCII, given as UTF-8; nothing
// when the code page has no such character.
std::optional<uint8_t> typed_byte_of(std::string_view utf8_character);

// Appends the UTF-8 forms of every byte of `text`.
void append_utf8(std::string& out, std::string_view text);

} // namespace tovek
