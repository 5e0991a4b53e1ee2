#pragma once

#include "machine/glyphs.hpp"
#include "machine/host.hpp"
#include "machine/screen_mode.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

enum class Adapter { colour, mono };

// The emulated PC display: display memory, the mode, the cursor and the colours, and the
// output operations that the lesson language is built on. Rows and columns are 1-based in the
// interface. The monochrome adapter has only its text mode. In the graphics modes text is
// drawn into the pixels (8 x 8 characters at 200 pixel rows, 8 x 16 at 480, whose 25 rows fill
// the top 400 pixel rows) and the characters are kept in a cell grid as well. What is written
// is told to the host as it happens; the character shapes come from the host.
class Screen {
  public:
    static constexpr int rows = 25;
    static constexpr std::size_t colour_memory_size = 16 * 1024;  // segment B800h
    static constexpr std::size_t mono_memory_size = 4 * 1024;     // segment B000h
    static constexpr std::size_t vga_memory_size = 640 * 480 / 8; // segment A000h, mode 11

    Screen(Adapter adapter, Host& host);

    void print_text(std::string_view text);
    void print_line_end();
    void print_number(int value);
    void tab_to(int column);
    void locate(std::optional<int> row, std::optional<int> column);
    void clear_screen();
    // Text modes: foreground 0..31 (16..31 blink), background 0..15 (8..15 show as 0..7).
    // 320 x 200: the background colour 0..15 and the palette 0..255 (even: green, red, yellow;
    // odd: cyan, magenta, white), as the PC's COLOR statement takes them there. 640 x 200: any
    // setting is error 5. 640 x 480: the ranges of text; a character's pixels are lit unless the
    // foreground is black (0 or 16), the pixels around them lit unless the background is, so
    // black on light grey draws dark text in lit cells.
    void set_colour(std::optional<int> foreground, std::optional<int> background);
    // A switch to another mode clears the screen, resets the colours and homes the cursor.
    void set_screen_mode(ScreenMode mode);
    // Copies a screen image to the start of that adapter's display memory; bytes beyond the
    // memory's end are dropped.
    void load_screen_image(Adapter memory, std::string_view image);

    // The typed-line editor's echo: shown on the screen, left out of the transcript until
    // the line is finished.
    void begin_typed_line();
    void echo_character(uint8_t character);
    void erase_echoed_character();
    void finish_typed_line(std::string_view line);

    Adapter adapter() const { return adapter_; }
    ScreenMode mode() const { return mode_; }
    int width() const { return width_; }
    int cursor_row() const { return row_ + 1; }
    int cursor_column() const { return std::min(column_, width_ - 1) + 1; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    // The 320 x 200 mode's background colour (0..15) and palette (0 or 1).
    int graphics_background() const { return graphics_background_; }
    int palette() const { return palette_; }
    bool is_graphics_mode() const { return mode_ != ScreenMode::text; }
    // Whether a typed line is being read, its cursor where the next character will go.
    bool reading_typed_line() const { return reading_typed_line_; }

    // The character shown in a cell (1-based); in graphics modes the one text output last
    // wrote there since the last clear.
    uint8_t character_at(int row, int column) const {
        if (is_graphics_mode()) {
            return graphics_cells_[row - 1][column - 1];
        }
        return text_memory()[cell_offset(row - 1, column - 1)];
    }
    uint8_t attribute_at(int row, int column) const {
        if (is_graphics_mode()) {
            return current_attribute();
        }
        return text_memory()[cell_offset(row - 1, column - 1) + 1];
    }

    // Display memory as the PC holds it, the top row first. Text output scrolls by moving where
    // the top row is kept, so a reference to the colour or the monochrome memory holds the rows
    // in order only until the next output to the screen: read or copy it at once, and ask again
    // after printing.
    std::vector<uint8_t>& colour_memory() { return rows_in_order(colour_memory_); }
    std::vector<uint8_t>& mono_memory() { return rows_in_order(mono_memory_); }
    std::vector<uint8_t>& vga_memory() { return vga_memory_; }
    const std::vector<uint8_t>& colour_memory() const { return rows_in_order(colour_memory_); }
    const std::vector<uint8_t>& mono_memory() const { return rows_in_order(mono_memory_); }
    const std::vector<uint8_t>& vga_memory() const { return vga_memory_; }
    // The memory the display shows in the current mode; in the text mode, in order only until
    // the next output, as above.
    const std::vector<uint8_t>& shown_memory() const;

    // The character shapes, asked of the host the first time they are needed.
    std::span<const uint8_t> glyph(uint8_t character, int height) const {
        if (!glyphs_) {
            glyphs_ = &host_.glyphs();
        }
        return glyphs_->glyph(character, height);
    }

    // Counts every change to what the display shows, so front ends know when to repaint.
    uint64_t generation() const { return generation_; }

  private:
    std::vector<uint8_t>& text_memory() {
        return adapter_ == Adapter::mono ? mono_memory_ : colour_memory_;
    }
    const std::vector<uint8_t>& text_memory() const {
        return adapter_ == Adapter::mono ? mono_memory_ : colour_memory_;
    }
    // Text rows scroll by moving where the top row starts, not the rows: row `row0` is kept
    // `top_row_` rows further on in the screen's rows, taken round. Every cell is found here.
    std::size_t cell_offset(int row0, int column0) const {
        int kept_row = row0 + top_row_ < rows ? row0 + top_row_ : row0 + top_row_ - rows;
        return (static_cast<std::size_t>(kept_row) * width_ + column0) * 2;
    }
    // Puts the text rows back in the PC's order, so that memory read or written as a whole
    // holds them as a lesson or a screen image expects. Their order is not what the display
    // shows, which is why a const reader may ask for it.
    std::vector<uint8_t>& rows_in_order(std::vector<uint8_t>& memory) const;
    // Text attributes as the adapter stores them: blink bit, background 0..7, foreground 0..15.
    uint8_t current_attribute() const {
        int blink = foreground_ >= 16 ? 0x80 : 0;
        return static_cast<uint8_t>(blink | ((background_ & 7) << 4) | (foreground_ & 15));
    }
    void write_character(uint8_t character);
    void write_text(std::string_view text);
    void write_cells(int row0, int column0, std::string_view characters);
    void put_cell(int row0, int column0, uint8_t character);
    void advance_row();
    void scroll_up();
    void fill_row(int row0);
    std::vector<uint8_t>& pixel_memory();
    int cell_height() const { return mode_ == ScreenMode::graphics_640x480 ? 16 : 8; }
    int ink() const;
    int paper() const;
    void draw_glyph(int row0, int column0, uint8_t character);
    void fill_pixel_rows(int first, int count);
    void set_medium_colours(std::optional<int> background, std::optional<int> palette);

    Adapter adapter_;
    ScreenMode mode_ = ScreenMode::text;
    int width_ = 80;
    int row_ = 0;    // 0-based
    int column_ = 0; // 0-based; equal to width_ while a wrap is pending
    int foreground_ = 7;
    int background_ = 0;
    int graphics_background_ = 0;
    int palette_ = 1;
    mutable std::vector<uint8_t> colour_memory_; // mutable for `rows_in_order` alone
    mutable std::vector<uint8_t> mono_memory_;
    mutable int top_row_ = 0; // where the text mode's top row is kept (`cell_offset`)
    std::vector<uint8_t> vga_memory_;
    std::array<std::array<uint8_t, 80>, rows> graphics_cells_{};
    Host& host_;
    mutable const Glyphs* glyphs_ = nullptr; // the host's, once asked for
    uint64_t generation_ = 0;
    bool reading_typed_line_ = false;
    std::array<uint8_t, 160> blank_cells_{}; // a blank 80-column row in these colours:
    int blank_cells_attribute_ = -1;         // the attribute it was made for
};

} // namespace tovek
