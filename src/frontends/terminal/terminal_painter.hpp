#pragma once

#include "frontends/terminal/terminal_colours.hpp"
#include "frontends/terminal/terminal_frame.hpp"
#include "frontends/terminal/terminal_geometry.hpp"
#include "frontends/terminal/terminal_graphics.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// Turns frames into the bytes that bring the terminal from what it shows to the new frame:
// only cells that changed are written. The grid is centred. A terminal with fewer rows than
// the grid (a multiplexer's status line, a title bar, a console of 22 rows) shows the rows
// that fit, following the focus row, and says in its title which; a terminal smaller still
// gets a notice instead until it is large enough.
class TerminalPainter {
  public:
    // Fewer rows than this (or fewer columns than the grid) and the notice is shown.
    static constexpr int fewest_rows = 20;

    // `titles`: the terminal takes a window title. `pixels`: how pictures are drawn, when
    // the terminal shows real pixels.
    explicit TerminalPainter(ColourDepth depth, bool titles = false,
                             std::optional<PixelPainter> pixels = std::nullopt)
        : depth_(depth), titles_(titles), pixels_(std::move(pixels)) {}

    std::string paint(const Frame& frame, TerminalSize size);
    // The terminal's content is unknown (after a resume): the next paint draws everything.
    void forget();
    // Pictures are drawn another way from now on; the bytes take the old picture away.
    std::string use_pixels(std::optional<PixelPainter> pixels);
    // The terminal is too small and shows the notice instead of the frame.
    bool shows_notice() const { return notice_shown_; }

  private:
    struct Layout {
        int top = 0;  // the first frame row shown
        int rows = 0; // how many are shown
        bool status_row = false;
        CellPosition origin; // where the first row shown is
    };

    Layout layout_of(const Frame& frame, TerminalSize size) const;
    std::string paint_notice(const Frame& frame, TerminalSize size);
    void start_afresh(std::string& out, const Frame& frame, TerminalSize size, const Layout& at);
    Cell shown_cell(const Frame& frame, const Layout& at, int row, int column) const;
    void draw_cells(std::string& out, const Frame& frame, const Layout& at, bool everything);
    void draw_status(std::string& out, const Frame& frame, const Layout& at, bool everything);
    void draw_picture(std::string& out, const Frame& frame, const Layout& at, bool everything);
    void set_title(std::string& out, const Frame& frame, const Layout& at);
    void place_cursor(std::string& out, const Frame& frame, const Layout& at);
    void move_to(std::string& out, CellPosition position);
    bool overlays_status(const Frame& frame, const Layout& at) const;

    ColourDepth depth_;
    bool titles_;
    std::optional<PixelPainter> pixels_;
    bool drawn_ = false; // the grid below is on the terminal
    bool notice_shown_ = false;
    bool picture_drawn_ = false; // the grid holds a picture of pixels
    TerminalSize size_;
    int width_ = 0;
    int height_ = 0;
    int top_ = 0;             // the first row shown, kept until the focus leaves the rows shown
    std::vector<Cell> shown_; // what each cell of the rows shown holds
    std::string shown_status_;
    std::string shown_title_;
    std::optional<CellPosition> terminal_cursor_; // where the next glyph lands, when known
    std::optional<Style> style_;                  // the style in force, when it is a cell's
    bool cursor_visible_ = true;
};

} // namespace tovek
