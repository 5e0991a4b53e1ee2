#include "frontends/terminal/terminal_painter.hpp"

#include "machine/code_page.hpp"

#include <algorithm>
#include <array>

namespace tovek {

namespace {
constexpr std::string_view clear_all = "\x1b[0m\x1b[2J";
constexpr std::string_view hide_cursor = "\x1b[?25l";
constexpr std::string_view show_cursor = "\x1b[?25h";
constexpr std::string_view plain_style = "\x1b[0m";
// A terminal that cannot say how large its cells are is taken to have the PC's own.
constexpr PixelSize usual_cell{8, 16};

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

int code_points(std::string_view text) {
    int count = 0;
    for (char c : text) {
        count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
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

// The longest of the words that fits, else the shortest cut to fit.
std::string_view fitting(const std::vector<std::string>& words, int columns) {
    for (const std::string& candidate : words) {
        if (code_points(candidate) <= columns) {
            return candidate;
        }
    }
    return words.empty() ? std::string_view() : std::string_view(words.back());
}

// The status as cells of the code page (a character it lacks shows as "?"), so that each
// glyph has the static storage a cell needs.
std::vector<uint8_t> code_page_bytes(std::string_view text) {
    std::vector<uint8_t> bytes;
    for (std::size_t at = 0; at < text.size();) {
        auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::string_view character = text.substr(at, length);
        bytes.push_back(lead < 0x80 ? lead : typed_byte_of(character).value_or('?'));
        at += length;
    }
    return bytes;
}
} // namespace

void TerminalPainter::forget() {
    drawn_ = false;
    shown_title_.clear();
}

std::string TerminalPainter::use_pixels(std::optional<PixelPainter> pixels) {
    std::string out = pixels_ ? pixels_->remove() : "";
    pixels_ = std::move(pixels);
    picture_drawn_ = false; // the next picture of pixels is drawn on a cleared screen
    return out;
}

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
    std::string out = pixels_ ? pixels_->remove() : "";
    out += clear_all;
    out += hide_cursor;
    const std::array<std::string, 3> lines = {
        "tovek needs " + std::to_string(frame.width) + "×" +
            std::to_string(std::min(frame.height, fewest_rows)),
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
    picture_drawn_ = false;
    size_ = size;
    cursor_visible_ = false;
    terminal_cursor_.reset();
    style_.reset();
    return out;
}

// All rows when they fit; else the rows around the focus, moved only as far as it needs.
// A picture of pixels is scaled to the rows there are instead.
TerminalPainter::Layout TerminalPainter::layout_of(const Frame& frame, TerminalSize size) const {
    Layout at;
    at.rows = std::min(frame.height, size.rows);
    if (at.rows < frame.height && !frame.picture) {
        at.top = std::clamp(top_, frame.focus_row - at.rows + 1, frame.focus_row);
        at.top = std::clamp(at.top, 0, frame.height - at.rows);
    }
    at.status_row = size.rows > at.rows;
    at.origin = {(size.rows - at.rows - (at.status_row ? 1 : 0)) / 2,
                 (size.columns - frame.width) / 2};
    return at;
}

void TerminalPainter::start_afresh(std::string& out, const Frame& frame, TerminalSize size,
                                   const Layout& at) {
    if (pixels_ && !frame.picture) {
        out += pixels_->remove();
    }
    out += clear_all;
    size_ = size;
    width_ = frame.width;
    height_ = frame.height;
    shown_.assign(static_cast<std::size_t>(at.rows) * frame.width, Cell{});
    shown_status_.clear();
    drawn_ = true;
    notice_shown_ = false;
    picture_drawn_ = frame.picture != nullptr;
    terminal_cursor_.reset();
    style_.reset();
}

bool TerminalPainter::overlays_status(const Frame& frame, const Layout& at) const {
    return frame.status_must_be_seen && !at.status_row && !titles_ && !frame.status.empty();
}

// The frame's cell at a row shown, or the status written over the last row when it must be
// seen and has nowhere else to go: black on light grey, as the lessons' own bars are.
Cell TerminalPainter::shown_cell(const Frame& frame, const Layout& at, int row, int column) const {
    if (row == at.rows - 1 && overlays_status(frame, at)) {
        std::vector<uint8_t> words = code_page_bytes(fitting(frame.status, frame.width));
        Style bar = attribute_style(0x70, Adapter::colour);
        std::size_t at_column = static_cast<std::size_t>(column);
        return {at_column < words.size() ? utf8_of(words[at_column]) : " ", bar};
    }
    return frame.at(at.top + row, column);
}

void TerminalPainter::draw_cells(std::string& out, const Frame& frame, const Layout& at,
                                 bool everything) {
    for (int row = 0; row < at.rows; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            std::size_t index = static_cast<std::size_t>(row * frame.width + column);
            Cell cell = shown_cell(frame, at, row, column);
            if (!everything && shown_[index] == cell) {
                continue;
            }
            shown_[index] = cell;
            move_to(out, {at.origin.row + row, at.origin.column + column});
            if (style_ != cell.style) {
                out += select_style(cell.style, depth_);
                style_ = cell.style;
            }
            bool hidden =
                depth_ == ColourDepth::none && cell.style.foreground == cell.style.background;
            out += hidden ? " " : cell.glyph;
            int next_column = at.origin.column + column + 1;
            if (takes_one_column(cell.glyph) && next_column < size_.columns) {
                terminal_cursor_ = CellPosition{at.origin.row + row, next_column};
            } else {
                terminal_cursor_.reset();
            }
        }
    }
}

void TerminalPainter::draw_status(std::string& out, const Frame& frame, const Layout& at,
                                  bool everything) {
    if (!at.status_row) {
        return;
    }
    int columns = size_.columns - at.origin.column;
    std::string status = fitted(fitting(frame.status, columns), columns);
    if (!everything && status == shown_status_) {
        return;
    }
    shown_status_ = status;
    move_to(out, {at.origin.row + at.rows, at.origin.column});
    out += plain_style;
    style_.reset();
    out += status;
    terminal_cursor_.reset();
}

// A sixel image that reached the terminal's last row would scroll the screen, and a note
// written over the last row must not be under the picture: the picture is kept one row short
// there.
void TerminalPainter::draw_picture(std::string& out, const Frame& frame, const Layout& at,
                                   bool everything) {
    if (!frame.picture || !pixels_) {
        return;
    }
    int rows = at.rows;
    bool on_last_row = at.origin.row + at.rows == size_.rows;
    if ((pixels_->keeps_off_last_row() && on_last_row) || overlays_status(frame, at)) {
        rows -= 1;
    }
    PixelSize cell = size_.cell.known() ? size_.cell : usual_cell;
    std::string bytes =
        pixels_->paint(*frame.picture, at.origin, frame.width, rows, cell, everything);
    if (!bytes.empty()) {
        out += bytes;
        terminal_cursor_.reset();
        style_.reset();
    }
}

// The title says which rows are shown when not all are, and carries the status when it has
// no row of its own; once used, it is kept up to date.
void TerminalPainter::set_title(std::string& out, const Frame& frame, const Layout& at) {
    if (!titles_) {
        return;
    }
    std::string words;
    if (at.rows < frame.height && !frame.picture) {
        words = "rows " + std::to_string(at.top + 1) + "–" + std::to_string(at.top + at.rows) +
                " of " + std::to_string(frame.height);
    }
    if (!at.status_row && !frame.status.empty()) {
        words += (words.empty() ? "" : " · ") + frame.status.front();
    }
    if (words.empty() && shown_title_.empty()) {
        return;
    }
    std::string title = words.empty() ? "tovek" : "tovek: " + words;
    if (title != shown_title_) {
        out += "\x1b]2;" + title + "\x07";
        shown_title_ = title;
    }
}

void TerminalPainter::place_cursor(std::string& out, const Frame& frame, const Layout& at) {
    bool in_view = frame.cursor && frame.cursor->row >= at.top &&
                   frame.cursor->row < at.top + at.rows &&
                   !(frame.cursor->row == at.top + at.rows - 1 && overlays_status(frame, at));
    if (!in_view) {
        if (cursor_visible_) {
            out += hide_cursor;
            cursor_visible_ = false;
        }
        return;
    }
    move_to(out,
            {at.origin.row + frame.cursor->row - at.top, at.origin.column + frame.cursor->column});
    if (!cursor_visible_) {
        out += show_cursor;
        cursor_visible_ = true;
    }
}

std::string TerminalPainter::paint(const Frame& frame, TerminalSize size) {
    if (size.columns < frame.width || size.rows < std::min(frame.height, fewest_rows)) {
        return paint_notice(frame, size);
    }
    Layout at = layout_of(frame, size);
    std::string changes;
    bool everything = !drawn_ || size != size_ || frame.width != width_ ||
                      frame.height != height_ || (frame.picture != nullptr) != picture_drawn_ ||
                      static_cast<std::size_t>(at.rows) * frame.width != shown_.size();
    if (everything) {
        start_afresh(changes, frame, size, at);
    }
    top_ = at.top;
    draw_status(changes, frame, at, everything); // first, so the cells' colours stay in force
    draw_cells(changes, frame, at, everything);
    draw_picture(changes, frame, at, everything);
    set_title(changes, frame, at);
    std::string out;
    if (!changes.empty() && cursor_visible_) {
        out = hide_cursor;
        cursor_visible_ = false;
    }
    out += changes;
    place_cursor(out, frame, at);
    return out;
}

} // namespace tovek
