#pragma once

namespace tovek {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// Where the display's picture goes in the window: every picture pixel a square of `scale`
// whole pixels, so nothing is blurred or dropped, the rest of the window black around it.
struct Placement {
    int scale = 1;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Placement&) const = default;
};

// The largest whole scale at which the picture fits the drawable (the window's real pixels,
// more than its size on a HiDPI screen), centred. Never less than 1: a drawable too small for
// the picture shows its middle, cut at the edges, and never a shrunken picture.
Placement place_picture(PixelSize drawable, PixelSize picture);

// A window for the picture at `scale`, or at the largest smaller whole scale with which it
// fits `room` (the desktop's usable area); at least the picture's own size.
PixelSize window_size(PixelSize picture, int scale, PixelSize room);

// The whole scale a window of this size shows the picture at (at least 1).
int whole_scale(PixelSize window, PixelSize picture);

} // namespace tovek
