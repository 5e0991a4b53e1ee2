#pragma once

#include "frontends/terminal/terminal_painter.hpp"
#include "machine/render.hpp"

#include <optional>

namespace tovek {

// Graphics shown as a picture: each cell an upper half block, its ink the upper pixel and
// its paper the lower one, the display scaled down to the largest 4:3 picture the terminal
// holds (a cell being about twice as tall as wide, its two halves are about square).
namespace terminal_picture {

// The smallest picture worth showing: a fifth of the display's 640 columns, and the
// terminal it needs (its 4:3 rows of pixels two a row, and the status line).
constexpr int narrowest = 128;
constexpr TerminalSize smallest_terminal{narrowest * 3 / 4 / 2 + 1, narrowest};

// The picture's size in cells for a terminal of `size` with one row kept for the status
// line; nothing when the terminal is too small for the narrowest picture.
std::optional<TerminalSize> picture_cells(TerminalSize size);

// `picture` averaged down to `cells` columns and twice its rows of pixels.
Frame half_block_frame(const Picture& picture, TerminalSize cells);

} // namespace terminal_picture
} // namespace tovek
