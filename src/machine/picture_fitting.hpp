#pragma once

#include "machine/render.hpp"

namespace tovek {

// A mode's pixels as the display shows them: how many, and how many pixels of the rendered
// display (`render_display`) each one covers across and down.
struct PixelGrid {
    int columns = 0;
    int rows = 0;
    int pixel_width = 1;
    int pixel_height = 1;
};

// The picture on the grid, as large as it fits with its shape on the display kept, centred,
// the rest black. Each pixel of the grid is the mean of the part of the picture it covers. A
// picture of the grid's own size is taken pixel for pixel.
Picture fit_picture(const Picture& picture, PixelGrid grid);

} // namespace tovek
