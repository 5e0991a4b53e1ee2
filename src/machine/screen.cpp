/*
 * Turns printing, cursor, colour and mode operations into changes of the emulated display memory.
 * Printed text goes from print_text to write_text, which cuts it at the right edge, and on to
 * write_cells in text mode or put_cell and draw_glyph in the graphics modes. In text mode a scroll
 * only moves top_row_, so cells are reached through cell_offset, and rows_in_order must run before
 * the memory is handled as a whole. The print operations report to the host, while the lower
 * writing steps stay silent, which lets the typed-line echo share them.
 */
#include "machine/screen.hpp"

#include "machine/failure.hpp"
#include "machine/pixel_layout.hpp"
#include "machine/text.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tovek {

namespace {
constexpr uint8_t blank = ' ';

// Pixel rows that are neighbours on the display need not be neighbours in memory, so each row is
// looked up on its own.
std::vector<uint8_t>::iterator pixel_row(std::vector<uint8_t>& memory, ScreenMode mode, int y) {
    return memory.begin() + static_cast<std::ptrdiff_t>(pixel_layout::row_offset(mode, y));
}
} // namespace

Screen::Screen(Adapter adapter, Host& host)
    : adapter_(adapter), colour_memory_(colour_memory_size), mono_memory_(mono_memory_size),
      vga_memory_(vga_memory_size), host_(host) {
    for (int row0 = 0; row0 < rows; ++row0) {
        fill_row(row0); // blank from the start; nothing has been written to clear
    }
}

// Meant for the graphics modes. The two CGA modes draw into the same memory as colour text.
std::vector<uint8_t>& Screen::pixel_memory() {
    return mode_ == ScreenMode::graphics_640x480 ? vga_memory_ : colour_memory_;
}

const std::vector<uint8_t>& Screen::shown_memory() const {
    if (!is_graphics_mode()) {
        return rows_in_order(adapter_ == Adapter::mono ? mono_memory_ : colour_memory_);
    }
    return mode_ == ScreenMode::graphics_640x480 ? vga_memory_ : colour_memory_;
}

// Rotates the 25 stored rows so that the top one comes first: with top_row_ 3 at 80 columns, the
// first 4000 bytes turn by 480. Setting top_row_ to 0 keeps cell_offset finding the same
// characters. The other adapter's memory never scrolls and is returned as it is.
std::vector<uint8_t>& Screen::rows_in_order(std::vector<uint8_t>& memory) const {
    if (top_row_ != 0 && &memory == &text_memory()) {
        const auto row_bytes = static_cast<std::ptrdiff_t>(width_) * 2;
        std::rotate(memory.begin(), memory.begin() + top_row_ * row_bytes,
                    memory.begin() + rows * row_bytes);
        top_row_ = 0;
    }
    return memory;
}

// The colour numbers text is drawn in: colour 3 in mode 1, as on the PC; in mode 11 a colour
// counts as lit unless it is black.
int Screen::ink() const {
    if (mode_ == ScreenMode::graphics_320x200) {
        return 3;
    }
    return mode_ == ScreenMode::graphics_640x480 ? ((foreground_ & 15) != 0 ? 1 : 0) : 1;
}

int Screen::paper() const {
    return mode_ == ScreenMode::graphics_640x480 && background_ != 0 ? 1 : 0;
}

void Screen::draw_glyph(int row0, int column0, uint8_t character) {
    int height = cell_height();
    int bits = pixel_layout::bits_per_pixel(mode_);
    std::span<const uint8_t> shape = glyph(character, height);
    auto& memory = pixel_memory();
    for (int line = 0; line < height; ++line) {
        // A cell is 8 pixels wide: one byte a pixel row at one bit a pixel, two at two bits.
        auto cell = pixel_row(memory, mode_, row0 * height + line) + column0 * bits;
        // Gathers the row's eight pixels with the leftmost in the highest bits. At two bits a
        // pixel, a shape byte of 0xC0 in ink 3 on paper 0 gives 0xF000.
        unsigned pixels = 0;
        for (int x = 0; x < 8; ++x) {
            pixels = pixels << bits | ((shape[line] & (0x80 >> x)) ? ink() : paper());
        }
        // Stores the lowest byte last, so 0xF000 lands as 0xF0, then 0x00.
        for (int byte = bits - 1; byte >= 0; --byte, pixels >>= 8) {
            cell[byte] = static_cast<uint8_t>(pixels);
        }
    }
}

void Screen::fill_pixel_rows(int first, int count) {
    // Paper is lit only in the mode with one bit a pixel, where a byte of 0xFF is eight lit
    // pixels.
    uint8_t fill = paper() ? 0xFF : 0x00;
    auto& memory = pixel_memory();
    for (int y = first; y < first + count; ++y) {
        auto row = pixel_row(memory, mode_, y);
        std::fill(row, row + pixel_layout::row_bytes, fill);
    }
    ++generation_;
}

void Screen::put_cell(int row0, int column0, uint8_t character) {
    if (is_graphics_mode()) {
        graphics_cells_[row0][column0] = character;
        draw_glyph(row0, column0, character);
    } else {
        std::size_t at = cell_offset(row0, column0);
        text_memory()[at] = character;
        text_memory()[at + 1] = current_attribute();
    }
    ++generation_;
}

void Screen::fill_row(int row0) {
    if (is_graphics_mode()) {
        graphics_cells_[row0].fill(blank);
        fill_pixel_rows(row0 * cell_height(), cell_height());
    } else {
        // A scrolled or cleared row is blank in the current colours: one copy of a row kept
        // ready for those colours.
        uint8_t attribute = current_attribute();
        // The remembered attribute starts at -1, which no attribute equals, so the first call
        // builds the row. At 40 columns only its first 80 bytes are copied.
        if (blank_cells_attribute_ != attribute) {
            for (std::size_t cell = 0; cell < blank_cells_.size(); cell += 2) {
                blank_cells_[cell] = blank;
                blank_cells_[cell + 1] = attribute;
            }
            blank_cells_attribute_ = attribute;
        }
        std::memcpy(text_memory().data() + cell_offset(row0, 0), blank_cells_.data(),
                    static_cast<std::size_t>(width_) * 2);
    }
    ++generation_;
}

// Characters that fit on one text row, in the current colours.
void Screen::write_cells(int row0, int column0, std::string_view characters) {
    const uint8_t attribute = current_attribute();
    uint8_t* cells = text_memory().data() + cell_offset(row0, column0);
    std::size_t i = 0;
    // The packing relies on the low byte being stored first. On other machines this branch drops
    // out and the loop after it writes every cell.
    if constexpr (std::endian::native == std::endian::little) {
        // Four cells at a time: character, then attribute, as display memory holds them.
        const uint64_t attributes = attribute * 0x0100010001000100ULL;
        for (; i + 4 <= characters.size(); i += 4) {
            auto at = [&](std::size_t k) {
                return static_cast<uint64_t>(static_cast<uint8_t>(characters[i + k]));
            };
            // "ABCD" with attribute 0x07 becomes 0x0744074307420741, stored as 41 07 42 07 43 07
            // 44 07.
            uint64_t four = attributes | at(0) | at(1) << 16 | at(2) << 32 | at(3) << 48;
            std::memcpy(cells + 2 * i, &four, sizeof four);
        }
    }
    for (; i < characters.size(); ++i) {
        cells[2 * i] = static_cast<uint8_t>(characters[i]);
        cells[2 * i + 1] = attribute;
    }
}

void Screen::scroll_up() {
    if (is_graphics_mode()) {
        std::copy(graphics_cells_.begin() + 1, graphics_cells_.end(), graphics_cells_.begin());
        auto& memory = pixel_memory();
        // Goes from the top down, so that each row is read before it is overwritten.
        for (int y = 0; y < (rows - 1) * cell_height(); ++y) {
            auto from = pixel_row(memory, mode_, y + cell_height());
            std::copy(from, from + pixel_layout::row_bytes, pixel_row(memory, mode_, y));
        }
    } else {
        top_row_ = top_row_ == rows - 1 ? 0 : top_row_ + 1; // the top row becomes the bottom one
    }
    // Has to follow the move of top_row_: when that goes from 0 to 1, row 24 is found at stored
    // row 0, the old top row, which is now blanked for reuse.
    fill_row(rows - 1);
}

void Screen::advance_row() {
    column_ = 0;
    if (row_ == rows - 1) {
        scroll_up();
    } else {
        ++row_;
    }
}

void Screen::write_character(uint8_t character) {
    // A full row leaves column_ equal to width_, and the wrap waits for the next character.
    // Filling the last cell of the bottom row therefore does not scroll yet.
    if (column_ >= width_) {
        advance_row(); // the wrap at the right edge: the transcript shows nothing for it
    }
    put_cell(row_, column_, character);
    ++column_;
}

// A row's worth at a time; the wrap at the right edge writes nothing to the transcript.
void Screen::write_text(std::string_view text) {
    while (!text.empty()) {
        if (column_ >= width_) {
            advance_row();
        }
        // After the wrap above at least one column is free, so every pass makes progress. Five
        // characters at column_ 78 of 80 go out as two, then three.
        std::size_t fits = std::min(text.size(), static_cast<std::size_t>(width_ - column_));
        if (is_graphics_mode()) {
            for (std::size_t i = 0; i < fits; ++i) {
                put_cell(row_, column_ + static_cast<int>(i), static_cast<uint8_t>(text[i]));
            }
        } else {
            write_cells(row_, column_, text.substr(0, fits));
        }
        column_ += static_cast<int>(fits);
        text.remove_prefix(fits);
    }
    // write_cells does not count its own change, so it is counted here.
    ++generation_;
}

// A text that does not fit starts on the next row, at column 1 too: a long text leaves the
// row it would have started on as it was. A pending wrap is that same move, made once.
void Screen::print_text(std::string_view text) {
    // At column_ 75 of 80, five characters stay on the row and leave a wrap pending, while six
    // start the next row.
    if (column_ + static_cast<int>(text.size()) > width_) {
        print_line_end();
    }
    write_text(text);
    host_.on_text(text);
}

void Screen::print_line_end() {
    advance_row();
    host_.on_row_advance();
}

void Screen::print_number(int value) {
    // The number and its blank go out as one text, so the blank counts towards the fit.
    print_text(number_to_text(value) + " ");
}

void Screen::tab_to(int column) {
    // Columns outside the row are taken round, and adding width_ keeps a negative remainder in
    // range: at width 80, column 81 means 1 and column 0 means 80.
    int target = ((column - 1) % width_ + width_) % width_;
    // A pending wrap is past every target, so it moves to the next row as well.
    if (column_ > target) {
        print_line_end();
    }
    if (target > column_) {
        print_text(std::string(target - column_, ' '));
    }
}

void Screen::locate(std::optional<int> row, std::optional<int> column) {
    // Both values are checked before either is used, so a failure leaves the cursor where it was.
    if (row && (*row < 1 || *row > rows)) {
        throw Failure(error::illegal_function_call);
    }
    if (column && (*column < 1 || *column > width_)) {
        throw Failure(error::illegal_function_call);
    }
    if (row) {
        row_ = *row - 1;
    }
    if (column) {
        column_ = *column - 1;
    } else {
        // Without a column a pending wrap is given up: column_ 80 becomes 79, and the next
        // character overwrites the last cell.
        column_ = std::min(column_, width_ - 1);
    }
}

void Screen::clear_screen() {
    if (is_graphics_mode()) {
        for (auto& cells : graphics_cells_) {
            cells.fill(blank);
        }
        // Covers the whole height: at 480 pixel rows the 25 text rows reach only the first 400.
        fill_pixel_rows(0, pixel_layout::pixel_rows(mode_));
    } else {
        for (int row0 = 0; row0 < rows; ++row0) {
            fill_row(row0);
        }
    }
    row_ = 0;
    column_ = 0;
    host_.on_clear();
}

void Screen::set_colour(std::optional<int> foreground, std::optional<int> background) {
    if (mode_ == ScreenMode::graphics_320x200) {
        // In this mode the first value is the background and the second the palette.
        set_medium_colours(foreground, background);
        return;
    }
    if (mode_ == ScreenMode::graphics_640x200 && (foreground || background)) {
        throw Failure(error::illegal_function_call);
    }
    if (foreground && (*foreground < 0 || *foreground > 31)) {
        throw Failure(error::illegal_function_call);
    }
    if (background && (*background < 0 || *background > 15)) {
        throw Failure(error::illegal_function_call);
    }
    if (foreground) {
        foreground_ = *foreground;
    }
    if (background) {
        background_ = *background;
    }
}

void Screen::set_medium_colours(std::optional<int> background, std::optional<int> palette) {
    if (background && (*background < 0 || *background > 15)) {
        throw Failure(error::illegal_function_call);
    }
    if (palette && (*palette < 0 || *palette > 255)) {
        throw Failure(error::illegal_function_call);
    }
    if (background) {
        graphics_background_ = *background;
    }
    if (palette) {
        palette_ = *palette & 1;
    }
    // Counted because these settings apply to the whole picture, whereas set_colour's text colours
    // affect only what is written later.
    ++generation_;
}

void Screen::set_screen_mode(ScreenMode mode) {
    if (mode == mode_) {
        return;
    }
    if (adapter_ == Adapter::mono) {
        throw Failure(error::illegal_function_call);
    }
    // Must also come before width_ changes, since the length of the rotated rows is worked out
    // from it.
    rows_in_order(text_memory()); // graphics modes lay the memory out as pixels
    if (mode == ScreenMode::text) {
        // Text keeps 40 columns when it follows the 320 x 200 mode and has 80 after the others.
        width_ = width_ == 40 ? 40 : 80;
    } else {
        width_ = mode == ScreenMode::graphics_320x200 ? 40 : 80;
    }
    mode_ = mode;
    foreground_ = 7;
    background_ = 0;
    graphics_background_ = 0;
    palette_ = 1;
    // Comes last because it clears in the mode and colours set above.
    clear_screen();
}

void Screen::load_screen_image(Adapter memory, std::string_view image) {
    // The rows are put in order first, so the image's first byte is the top left cell. A short
    // image leaves the rest of the memory as it was.
    auto& target = rows_in_order(memory == Adapter::mono ? mono_memory_ : colour_memory_);
    std::size_t kept = std::min(image.size(), target.size());
    std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(kept), target.begin());
    ++generation_;
}

void Screen::begin_typed_line() {
    reading_typed_line_ = true;
    ++generation_;
}

void Screen::echo_character(uint8_t character) {
    write_character(character);
}

void Screen::erase_echoed_character() {
    // From the first column it steps back to the last cell of the row above; at the top left there
    // is nothing to erase.
    if (column_ == 0) {
        if (row_ == 0) {
            return;
        }
        --row_;
        column_ = width_;
    }
    --column_;
    put_cell(row_, column_, blank);
}

void Screen::finish_typed_line(std::string_view line) {
    reading_typed_line_ = false;
    ++generation_;
    host_.on_typed_line(line);
}

} // namespace tovek
