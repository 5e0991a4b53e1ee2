#pragma once

#include "machine/dithering.hpp"
#include "machine/screen_image.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace tovek {

// A text screen as a picture of 80 x 50 pixels: each cell shows two, its top half and its
// bottom half, as the half block characters in the cell's foreground over its background. A
// cell's attribute holds 16 foreground colours but only 8 background ones (the eighth bit
// blinks), so its two halves are never two different bright colours.
namespace half_blocks {

constexpr int columns = screen_image::text_columns;
constexpr int rows = 50;

// The colours a bottom half may take under its top half: any under a dark one, and under a
// bright one the dark colours and that one.
ColourRule rule();

// Text display memory (character and attribute of each cell, rows from the top) showing the
// 80 x 50 text colour numbers (0..15, rows from the top), which keep to the rule.
std::vector<uint8_t> text_memory(std::span<const uint8_t> colours);

} // namespace half_blocks
} // namespace tovek
