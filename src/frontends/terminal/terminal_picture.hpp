#pragma once

#include "frontends/terminal/terminal_frame.hpp"
#include "machine/dithering.hpp"
#include "machine/render.hpp"
#include "machine/screen.hpp"

namespace tovek {

// Graphics shown in character cells: each cell an upper half block, its ink the upper half's
// colour and its paper the lower half's, over the same 80 columns as a text screen, and the
// characters that text output wrote in the mode drawn over it as real characters.
namespace terminal_picture {

// Rows of cells a graphics mode needs as half blocks: 25 (two 200-row pixels, or 16 rows of a
// doubled picture, a cell), 30 for the 640 x 480 mode, whose text fills the top 25.
int picture_rows(const Screen& screen);

// `picture` brought to `width` x `height` pixels, each taking the colour that most of the
// pixels it covers have (on a tie, the one met first), never a mixture: a picture of the
// PC's colours keeps them.
Picture scaled_by_majority(const Picture& picture, int width, int height);

// `picture` as `columns` x `rows` half-block cells, each half its majority colour.
Frame half_block_frame(const Picture& picture, int columns, int rows);

// `picture` without colours, for a terminal that shows none: `columns` x `rows` cells of
// quarter blocks, each quarter lit or dark as an ordered dither of its pixels' brightness
// makes it (`dither`: the interpreter's), so that shades stay shades and a change stays where
// it was made.
Frame quarter_block_frame(const Picture& picture, int columns, int rows, DitherFunction dither);

// The graphics screen as half blocks (or, given `without_colours` to dither with, quarter
// blocks), with the characters of the screen's grid drawn over them where the picture still
// shows them, in their own ink and paper. In 40 columns a
// character spans two cells, so a run of words is written in the first half of its span, the
// rest of the span filled with the paper: the words stay words. The typed-line cursor is
// placed where that puts it.
Frame graphics_frame(const Screen& screen, const Picture& picture,
                     DitherFunction without_colours = nullptr);

} // namespace terminal_picture
} // namespace tovek
