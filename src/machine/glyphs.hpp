#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tovek {

// The shapes of the 256 PC characters, 8 pixels wide, in the two heights the display uses:
// 8 rows (the CGA graphics modes) and 16 rows (text and the 640 x 480 mode). Bit 7 of a row is
// the leftmost pixel. The front end that draws gives them to the machine.
struct Glyphs {
    std::array<uint8_t, 256 * 8> short_rows{};
    std::array<uint8_t, 256 * 16> tall_rows{};

    // The rows of a character's shape from the top, `height` (8 or 16) of them.
    std::span<const uint8_t> glyph(uint8_t character, int height) const {
        if (height == 8) {
            return std::span<const uint8_t>(short_rows).subspan(character * 8u, 8);
        }
        return std::span<const uint8_t>(tall_rows).subspan(character * 16u, 16);
    }
};

} // namespace tovek
