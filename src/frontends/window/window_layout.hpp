#pragma once

#include <optional>

namespace tovek {

struct PixelSize {
    int width = 0;
    int height = 0;
    bool operator==(const PixelSize&) const = default;
};

// A part of the desktop, in its pixels.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelArea&) const = default;
};

// What a window manager draws around a window's inside: its title bar and borders.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    bool operator==(const WindowFrame&) const = default;
};

// Where the display's picture goes in the window, and the strip of the end's bar right under
// it, as wide as the picture; the rest of the window black around them.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int bar_height = 0;
    bool operator==(const Placement&) const = default;
};

// The size something of `own` size is shown at in `room`, its shape kept and never blurred: the
// largest whole factor when one of at least 2 fits; otherwise the largest size that fits, each
// of its pixels drawn as a whole number of the room's (those numbers at most one apart); never
// below its own size, a room too small showing its middle.
PixelSize fitted_size(PixelSize room, PixelSize own);

// The picture with `bar_rows` rows of the bar under it (in the picture's own pixels), the two
// shown together at their fitted size, centred in the drawable (the window's real pixels, more
// than its size on a HiDPI screen). An odd margin leaves its extra pixel at the right or bottom.
Placement place_picture(PixelSize drawable, PixelSize picture, int bar_rows = 0);

// The whole factor a window of this size shows `shown` at; nothing when it shows it at a size
// between two whole factors.
std::optional<int> whole_scale(PixelSize window, PixelSize shown);

// A window for `shown` at the whole `scale` when that fits the room (the desktop's usable
// area); otherwise, and with no scale asked for, the largest that fits.
PixelSize window_size(PixelSize shown, std::optional<int> scale, PixelSize room);

// The room `room` leaves for a window's inside once its frame has had its share.
PixelSize room_inside(PixelSize room, WindowFrame frame);

// Whether the window whose inside is `inside` has all of its frame in `area`.
bool frame_within(PixelArea area, PixelArea inside, WindowFrame frame);

// The inside of a window of `size` placed so that its frame is centred in `area`; a window
// larger than the area has its title bar at the area's top and its left edge at the left.
PixelArea centred_with_frame(PixelArea area, PixelSize size, WindowFrame frame);

} // namespace tovek
