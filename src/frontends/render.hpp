#pragma once

#include "console/screen.hpp"

#include <cstdint>
#include <vector>

namespace tovek {

// A picture of the display: 3 bytes (red, green, blue) a pixel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The display as a person sees it, in the PC's proportions: text modes at 640 x 400 with
// 8 x 16 characters (16 pixels wide in 40 columns), the 200-row graphics modes doubled to
// 640 x 400, the 640 x 480 mode as it is. Blinking characters are shown steady. The colour
// adapter shows its own memory only: an image loaded into the monochrome memory is not seen.
Picture render_display(const Screen& screen);

} // namespace tovek
