/*
 * Spreads three-byte pixels into four-byte ones, overwriting whatever the caller's vector held.
 */
#include "frontends/web/rgba_pixels.hpp"

namespace tovek {

void rgba_pixels(const Picture& picture, std::vector<uint8_t>& pixels) {
    // Needs whole pixels, a multiple of 3 bytes: 6 become 8.
    pixels.resize(picture.rgb.size() / 3 * 4);
    for (std::size_t from = 0, to = 0; from < picture.rgb.size(); from += 3, to += 4) {
        pixels[to] = picture.rgb[from];
        pixels[to + 1] = picture.rgb[from + 1];
        pixels[to + 2] = picture.rgb[from + 2];
        pixels[to + 3] = 255;
    }
}

} // namespace tovek
