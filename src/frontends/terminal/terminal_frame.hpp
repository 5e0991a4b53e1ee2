#pragma once

#include "frontends/terminal/terminal_colours.hpp"
#include "frontends/terminal/terminal_geometry.hpp"
#include "machine/render.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// One character cell as the terminal should show it. The glyph is UTF-8 with static
// storage (the code page table or a block element), never a control code.
struct Cell {
    std::string_view glyph = " ";
    Style style;
    bool operator==(const Cell&) const = default;
};

// What the student should see: a grid of cells (the emulated screen), where the cursor is,
// and the words of the status line under the grid.
struct Frame {
    int width = 80;
    int height = 25;
    std::vector<Cell> cells; // row by row
    std::optional<CellPosition> cursor;
    // The row being written or typed on, kept in view when the terminal has fewer rows.
    int focus_row = 0;
    // The status line's words, longest first: the longest that fits the width is shown.
    // UTF-8, one column a code point.
    std::vector<std::string> status;
    // The student must read the status (the end of the run waits for a key): with no row
    // for it and no title to put it in, it is written over the last row shown.
    bool status_must_be_seen = false;
    // Graphics as real pixels over the grid's blank cells; valid while the paint lasts. The
    // picture is scaled to the rows there are, so no row is hidden.
    const Picture* picture = nullptr;

    Frame(int width, int height) : width(width), height(height), cells(width * height) {}
    Cell& at(int row, int column) { return cells[row * width + column]; }
    const Cell& at(int row, int column) const { return cells[row * width + column]; }
};

} // namespace tovek
