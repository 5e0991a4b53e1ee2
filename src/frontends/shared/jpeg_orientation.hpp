#pragma once

#include "machine/render.hpp"

#include <cstdint>
#include <span>

namespace tovek {

// How a JPEG says its picture is turned, as a camera or a phone saves it: its Exif Orientation,
// 1 to 8 (1 upright as stored; 6 turned a quarter to the left, as a phone held upright saves a
// photograph). 1 when the file says nothing of it, or says it in bytes that cannot be read;
// only the bytes before the picture's data are looked at.
int jpeg_orientation(std::span<const uint8_t> bytes);

// The picture as it is seen, upright: turned and mirrored as its orientation says, as a
// viewer shows a photograph.
Picture upright(Picture stored, int orientation);

} // namespace tovek
