#pragma once

#include "machine/screen_mode.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// Screen image files as ".scr" reads them, and the display memory they hold.
namespace screen_image {

// The marker, the segment and offset the image was saved from (the colour display memory,
// B800h:0000), the length, then the bytes of display memory.
constexpr std::size_t header_size = 7;
std::string file_of(std::span<const uint8_t> memory);

// The length of display memory that the first `header_size` bytes of a file say follow them;
// nothing when they are too few or lack the marker, and the file is no screen image.
std::optional<std::size_t> memory_length(std::string_view header);

// The display memory of a CGA graphics mode holding these colour numbers (a pixel row at a
// time from the top): all of its 16384 bytes, the even rows' and the odd rows' halves.
std::vector<uint8_t> graphics_memory(ScreenMode mode, std::span<const uint8_t> colours);

// The columns of a text screen an image is made for, as after ".mod=TEXT".
constexpr int text_columns = 80;

// The 80 x 25 text display memory holding these lines (code page 437, at most 25 of at most
// 80 characters), light grey on black, as a text screen is after ".mod=TEXT".
std::vector<uint8_t> text_memory(std::span<const std::string> lines);

} // namespace screen_image
} // namespace tovek
