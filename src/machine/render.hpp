#pragma once

#include "machine/screen.hpp"
#include "machine/screen_mode.hpp"

#include <cstdint>
#include <vector>

namespace tovek {

// A picture of the display: 3 bytes (red, green, blue) a pixel, rows from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// Which half of the blink a picture shows: characters whose attribute blinks (bit 7 in a text
// mode) lit or not, and the typed-line cursor lit or not. A still picture (a screenshot) shows
// the characters lit and no cursor.
struct BlinkPhase {
    bool characters_lit = true;
    bool cursor_lit = false;
};

// The size of the display's picture as render_display draws it: one width in every mode, and
// the height of the mode.
constexpr int rendered_width = 640;
int rendered_height(ScreenMode mode);

// The display as a person sees it, in the PC's proportions: text modes at 640 x 400 with
// 8 x 16 characters (16 pixels wide in 40 columns), the 200-row graphics modes doubled to
// 640 x 400, the 640 x 480 mode as it is. The colour adapter shows its own memory only: an
// image loaded into the monochrome memory is not seen. The typed-line cursor, while a line is
// typed, is an underline in the bottom two pixel rows of its cell.
Picture render_display(const Screen& screen, BlinkPhase phase = {});

// Whether anything on the display blinks: a blinking character in a text mode, or the cursor
// of a line being typed.
bool display_blinks(const Screen& screen);

} // namespace tovek
