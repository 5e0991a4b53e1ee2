#pragma once

namespace tovek {

// The display modes, numbered as the PC numbers them.
enum class ScreenMode : int {
    text = 0,             // 80 or 40 columns, 16 colours
    graphics_320x200 = 1, // four colours, 40 columns of text
    graphics_640x200 = 2, // two colours
    graphics_640x480 = 11 // two colours, 8 x 16 characters in its top 400 pixel rows
};

} // namespace tovek
