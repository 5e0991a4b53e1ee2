#include "frontends/terminal/terminal_display.hpp"

#include "frontends/terminal/terminal_picture.hpp"
#include "machine/code_page.hpp"

namespace tovek {

namespace {
std::string graphics_words(ScreenMode mode) {
    switch (mode) {
    case ScreenMode::graphics_320x200:
        return "320×200 graphics";
    case ScreenMode::graphics_640x200:
        return "640×200 graphics";
    default:
        return "640×480 graphics";
    }
}

std::string size_words(TerminalSize size) {
    return std::to_string(size.columns) + "×" + std::to_string(size.rows);
}
} // namespace

std::string TerminalDisplay::status(bool as_picture) const {
    if (!note_.empty()) {
        return note_;
    }
    std::string shown;
    if (!screen_.is_graphics_mode()) {
        shown = std::to_string(screen_.width()) + "×25 text";
    } else if (as_picture) {
        shown = graphics_words(screen_.mode()) + " as a picture";
    } else if (depth_ == ColourDepth::none) {
        shown = graphics_words(screen_.mode()) + " as characters (no colours for a picture)";
    } else {
        shown = graphics_words(screen_.mode()) + " as characters (a picture needs " +
                size_words(terminal_picture::smallest_terminal) + ")";
    }
    return shown + " · Ctrl-C ends the run";
}

// The text cells; in the graphics modes the characters written there, light grey on black,
// because the attributes then choose palettes and not cell colours.
Frame TerminalDisplay::cell_frame() const {
    Frame frame(screen_.width(), Screen::rows);
    bool graphics = screen_.is_graphics_mode();
    for (int row = 0; row < frame.height; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            Cell& cell = frame.at(row, column);
            cell.glyph = utf8_of(screen_.character_at(row + 1, column + 1));
            if (!graphics) {
                cell.style =
                    attribute_style(screen_.attribute_at(row + 1, column + 1), screen_.adapter());
            }
        }
    }
    if (screen_.reading_typed_line()) {
        frame.cursor = CellPosition{screen_.cursor_row() - 1, screen_.cursor_column() - 1};
    }
    return frame;
}

// Rendering and scaling the display is the costly part of a paint, so a picture is made
// again only when the display or the terminal has changed.
const Frame& TerminalDisplay::picture_frame(TerminalSize cells) {
    PictureSource source{screen_.generation(), screen_.mode(), screen_.palette(),
                         screen_.graphics_background(), cells};
    if (!picture_ || source != picture_source_) {
        picture_ = terminal_picture::half_block_frame(render_display(screen_), cells);
        picture_source_ = source;
    }
    return *picture_;
}

Frame TerminalDisplay::frame(TerminalSize size) {
    std::optional<TerminalSize> cells;
    if (screen_.is_graphics_mode() && depth_ != ColourDepth::none) {
        cells = terminal_picture::picture_cells(size);
    }
    Frame frame = cells ? picture_frame(*cells) : cell_frame();
    frame.status = status(cells.has_value());
    return frame;
}

bool TerminalDisplay::shows_status() const {
    return session_.size().rows > Screen::rows;
}

bool TerminalDisplay::refresh() {
    if (session_.attend_to_signals()) {
        painter_.forget();
    }
    TerminalSize size = session_.size();
    session_.write(painter_.paint(frame(size), size));
    last_paint_ = Clock::now();
    return !painter_.shows_notice();
}

void TerminalDisplay::refresh_now_and_then() {
    if (Clock::now() - last_paint_ >= output_repaint_interval) {
        refresh();
    }
}

} // namespace tovek
