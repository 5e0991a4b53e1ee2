#pragma once

#include "machine/screen_mode.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovek {

// How the graphics modes keep their pixels in display memory: 80 bytes a pixel row, the
// leftmost pixel in the highest bits of a byte. The CGA modes (320 x 200, two bits a pixel;
// 640 x 200, one bit) keep the even pixel rows from offset 0 and the odd ones from 8192; the
// 640 x 480 mode (one bit) keeps its rows in order.
namespace pixel_layout {

constexpr int row_bytes = 80;

int bits_per_pixel(ScreenMode mode);
int pixel_columns(ScreenMode mode);
int pixel_rows(ScreenMode mode);
// The offset of pixel row `y`'s first byte.
std::size_t row_offset(ScreenMode mode, int y);
// The colour number (0..3 at 320 x 200, 0..1 otherwise) of the pixel at (x, y).
int pixel_at(const std::vector<uint8_t>& memory, ScreenMode mode, int x, int y);
// Sets the pixel at (x, y) to the colour number `colour`.
void put_pixel(std::vector<uint8_t>& memory, ScreenMode mode, int x, int y, int colour);

} // namespace pixel_layout
} // namespace tovek
