#pragma once

namespace tovek {

struct CellPosition {
    int row = 0; // from 0
    int column = 0;
    bool operator==(const CellPosition&) const = default;
};

// A size in the terminal's own pixels; 0 where it is not known.
struct PixelSize {
    int width = 0;
    int height = 0;
    bool known() const { return width > 0 && height > 0; }
    bool operator==(const PixelSize&) const = default;
};

// The terminal's size in cells, and the size of one cell in pixels where it is known.
struct TerminalSize {
    constexpr TerminalSize(int rows = 24, int columns = 80, PixelSize cell = {})
        : rows(rows), columns(columns), cell(cell) {}
    int rows;
    int columns;
    PixelSize cell;
    bool operator==(const TerminalSize&) const = default;
};

} // namespace tovek
