/*
 * Finds a pixel's byte and bit position in display memory, by the same sums for reading and
 * writing; x, y and the memory's size go unchecked, so callers must stay within the mode's columns
 * and rows.
 */
#include "machine/pixel_layout.hpp"

namespace tovek::pixel_layout {

namespace {
constexpr std::size_t odd_rows_at = 8192;
} // namespace

int bits_per_pixel(ScreenMode mode) {
    return mode == ScreenMode::graphics_320x200 ? 2 : 1;
}

int pixel_columns(ScreenMode mode) {
    return row_bytes * 8 / bits_per_pixel(mode);
}

int pixel_rows(ScreenMode mode) {
    return mode == ScreenMode::graphics_640x480 ? 480 : 200;
}

std::size_t row_offset(ScreenMode mode, int y) {
    auto row = static_cast<std::size_t>(y);
    if (mode == ScreenMode::graphics_640x480) {
        return row * row_bytes;
    }
    // Row 3 is the second odd row: 8192 + 1 * 80 = 8272.
    return (row & 1) * odd_rows_at + (row >> 1) * row_bytes;
}

int pixel_at(const std::vector<uint8_t>& memory, ScreenMode mode, int x, int y) {
    int bits = bits_per_pixel(mode);
    int per_byte = 8 / bits;
    uint8_t byte = memory[row_offset(mode, y) + x / per_byte];
    // With two bits a pixel, x = 5 is in byte 1 at shift 8 - 2 * 2 = 4.
    int shift = 8 - bits * (x % per_byte + 1);
    return (byte >> shift) & ((1 << bits) - 1);
}

void put_pixel(std::vector<uint8_t>& memory, ScreenMode mode, int x, int y, int colour) {
    int bits = bits_per_pixel(mode);
    int per_byte = 8 / bits;
    uint8_t& byte = memory[row_offset(mode, y) + x / per_byte];
    int shift = 8 - bits * (x % per_byte + 1);
    int mask = ((1 << bits) - 1) << shift;
    byte = static_cast<uint8_t>((byte & ~mask) | ((colour << shift) & mask));
}

} // namespace tovek::pixel_layout
