#pragma once

#include "machine/dithering.hpp"
#include "machine/host.hpp"
#include "machine/render.hpp"
#include "machine/screen_mode.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// The display memory of a mode that shows a teacher's picture: in the 320 x 200 and the
// 640 x 200 modes its pixels, in the text mode 80 x 50 half blocks; fitted to the mode's
// pixels as the display shows them, in the colours the mode shows.
std::vector<uint8_t> screen_of_picture(const Picture& picture, ScreenMode mode, Dither how);

// A text screen of UTF-8 text: its memory, or the problem that keeps it from being one; and
// a warning for each character the PC's code page lacks, shown as "?".
struct TextScreen {
    std::vector<uint8_t> memory;
    std::optional<std::string> problem;
    std::vector<std::string> warnings;
};

// At most 25 lines of at most 80 characters, light grey on black; a tab moves to the next
// multiple of 8 columns, a byte order mark and empty lines at the end are left out.
TextScreen screen_of_text(std::string_view utf8);

// What the display shows after ".mod" of the mode and ".scr" of an image of this memory, as
// `--screenshot` draws it; the host gives the character shapes.
Picture shown_screen(ScreenMode mode, std::span<const uint8_t> memory, Host& host);

} // namespace tovek
