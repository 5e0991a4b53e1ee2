#include "frontends/terminal/terminal_painter.hpp"

#include <array>

namespace tovek {

namespace {
constexpr std::string_view clear_all = "\x1b[0m\x1b[2J";
constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view show_cursor = "\x1b[?25h";
constexpr std::string_view plain_style = "\x1b[0m";

// Box drawing, block elements and two-byte letters take one column everywhere; the PC's
// little pictures may take two on some terminals, so the cursor is placed again after them.
bool takes_one_column(std::string_view glyph) {
    auto lead = static_cast<unsigned char>(glyph.front());
    if (lead < 0xE0) {
        return true;
    }
    auto second = static_cast<unsigned char>(glyph[1]);
    return lead == 0xE2 && second >= 0x94 && second <= 0x96;
}

// Cuts or pads UTF-8 text to `columns` code points.
std::string fitted(std::string_view text, int columns) {
    std::string out;
    int used = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        bool starts_code_point = (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
        if (starts_code_point && used == columns) {
            break;
        }
        used += starts_code_point ? 1 : 0;
        out += text[at];
    }
    return out + std::string(static_cast<std::size_t>(columns - used), ' ');
}

int code_points(std::string_view text) {
    int count = 0;
    for (char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}
} // namespace

void TerminalPainter::move_to(std::string& out, CellPosition position) {
    if (terminal_cursor_ != position) {
        out += "\x1b[" + std::to_string(position.row + 1) + ";" +
               std::to_string(position.column + 1) + "H";
        terminal_cursor_ = position;
    }
}

std::string TerminalPainter::paint_notice(const Frame& frame, TerminalSize size) {
    if (notice_shown_ && size == size_) {
        return "";
    }
    std::string out(clear_all);
    out += hide_cursor;
    const std::array<std::string, 3> lines = {
        "tovek needs " + std::to_string(frame.width) + "×" + std::to_string(frame.height),
        "this terminal is " + std::to_string(size.columns) + "×" + std::to_string(size.rows),
        "make it larger to go on",
    };
    int top = std::max(0, (size.rows - 3) / 2);
    for (int line = 0; line < 3 && top + line < size.rows; ++line) {
        int width = std::min(code_points(lines[line]), size.columns);
        out += "\x1b[" + std::to_string(top + line + 1) + ";" +
               std::to_string((size.columns - width) / 2 + 1) + "H";
        out += fitted(lines[line], width);
    }
    notice_shown_ = true;
    drawn_ = false;
    size_ = size;
    cursor_visible_ = false;
    terminal_cursor_.reset();
    style_.reset();
    return out;
}

void TerminalPainter::start_afresh(std::string& out, const Frame& frame, TerminalSize size) {
    out += clear_all;
    bool status_fits = size.rows > frame.height;
    origin_ = {(size.rows - frame.height - (status_fits ? 1 : 0)) / 2,
               (size.columns - frame.width) / 2};
    size_ = size;
    width_ = frame.width;
    height_ = frame.height;
    shown_ = frame.cells;
    shown_status_.clear();
    drawn_ = true;
    notice_shown_ = false;
    terminal_cursor_.reset();
    style_.reset();
}

void TerminalPainter::draw_cells(std::string& out, const Frame& frame, bool everything) {
    for (int row = 0; row < frame.height; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            std::size_t at = static_cast<std::size_t>(row * frame.width + column);
            const Cell& cell = frame.cells[at];
            if (!everything && shown_[at] == cell) {
                continue;
            }
            shown_[at] = cell;
            move_to(out, {origin_.row + row, origin_.column + column});
            if (style_ != cell.style) {
                out += select_style(cell.style, depth_);
                style_ = cell.style;
            }
            bool hidden =
                depth_ == ColourDepth::none && cell.style.foreground == cell.style.background;
            out += hidden ? " " : cell.glyph;
            int next_column = origin_.column + column + 1;
            if (takes_one_column(cell.glyph) && next_column < size_.columns) {
                terminal_cursor_ = CellPosition{origin_.row + row, next_column};
            } else {
                terminal_cursor_.reset();
            }
        }
    }
}

void TerminalPainter::draw_status(std::string& out, const Frame& frame, bool everything) {
    int row = origin_.row + frame.height;
    if (row >= size_.rows || (!everything && frame.status == shown_status_)) {
        return;
    }
    shown_status_ = frame.status;
    move_to(out, {row, origin_.column});
    out += plain_style;
    style_.reset();
    out += fitted(frame.status, size_.columns - origin_.column);
    terminal_cursor_.reset();
}

void TerminalPainter::place_cursor(std::string& out, const Frame& frame) {
    if (!frame.cursor) {
        if (cursor_visible_) {
            out += hide_cursor;
            cursor_visible_ = false;
        }
        return;
    }
    move_to(out, {origin_.row + frame.cursor->row, origin_.column + frame.cursor->column});
    if (!cursor_visible_) {
        out += show_cursor;
        cursor_visible_ = true;
    }
}

std::string TerminalPainter::paint(const Frame& frame, TerminalSize size) {
    if (size.columns < frame.width || size.rows < frame.height) {
        return paint_notice(frame, size);
    }
    std::string changes;
    bool everything = !drawn_ || size != size_ || frame.width != width_ || frame.height != height_;
    if (everything) {
        start_afresh(changes, frame, size);
    }
    draw_status(changes, frame, everything); // first, so the cells' colours stay in force
    draw_cells(changes, frame, everything);
    std::string out;
    if (!changes.empty() && cursor_visible_) {
        out = hide_cursor;
        cursor_visible_ = false;
    }
    out += changes;
    place_cursor(out, frame);
    return out;
}

} // namespace tovek
