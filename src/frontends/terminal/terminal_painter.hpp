#pragma once

#include "frontends/terminal/terminal_colours.hpp"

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

struct CellPosition {
    int row = 0; // from 0
    int column = 0;
    bool operator==(const CellPosition&) const = default;
};

// What the student should see: a grid of cells (the emulated screen), where the cursor is,
// and one line of plain status text under the grid, from its left edge to the terminal's
// right edge.
struct Frame {
    int width = 80;
    int height = 25;
    std::vector<Cell> cells; // row by row
    std::optional<CellPosition> cursor;
    std::string status; // UTF-8, one column a code point

    Frame(int width, int height) : width(width), height(height), cells(width * height) {}
    Cell& at(int row, int column) { return cells[row * width + column]; }
    const Cell& at(int row, int column) const { return cells[row * width + column]; }
};

struct TerminalSize {
    int rows = 24;
    int columns = 80;
    bool operator==(const TerminalSize&) const = default;
};

// Turns frames into the bytes that bring the terminal from what it shows to the new frame:
// only cells that changed are written. The grid is centred; a terminal too small for it gets
// a notice instead until it is large enough.
class TerminalPainter {
  public:
    explicit TerminalPainter(ColourDepth depth) : depth_(depth) {}

    std::string paint(const Frame& frame, TerminalSize size);
    // The terminal's content is unknown (after a resume): the next paint draws everything.
    void forget() { drawn_ = false; }
    // The terminal is too small and shows the notice instead of the frame.
    bool shows_notice() const { return notice_shown_; }

  private:
    std::string paint_notice(const Frame& frame, TerminalSize size);
    void start_afresh(std::string& out, const Frame& frame, TerminalSize size);
    void draw_cells(std::string& out, const Frame& frame, bool everything);
    void draw_status(std::string& out, const Frame& frame, bool everything);
    void place_cursor(std::string& out, const Frame& frame);
    void move_to(std::string& out, CellPosition position);

    ColourDepth depth_;
    bool drawn_ = false; // the grid below is on the terminal
    bool notice_shown_ = false;
    TerminalSize size_;
    CellPosition origin_;
    int width_ = 0;
    int height_ = 0;
    std::vector<Cell> shown_;
    std::string shown_status_;
    std::optional<CellPosition> terminal_cursor_; // where the next glyph lands, when known
    std::optional<Style> style_;                  // the style in force, when it is a cell's
    bool cursor_visible_ = true;
};

} // namespace tovek
