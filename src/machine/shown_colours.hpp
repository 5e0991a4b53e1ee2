#pragma once

#include "machine/pc_colours.hpp"
#include "machine/screen_mode.hpp"

#include <vector>

namespace tovek {

// The colours a mode shows, by the numbers display memory gives them: the four of the
// 320 x 200 mode and the two of the 640 x 200 mode as the display has them after ".mod" (a
// lesson cannot choose others for an image), and the 16 a text cell's foreground can take (its
// background takes the first 8). They are read from the rendering of the display itself, so
// that a picture made for a mode is in the colours the student sees.
std::vector<Rgb> shown_colours(ScreenMode mode);

} // namespace tovek
