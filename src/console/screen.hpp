#pragma once

#include "console/character_set.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

enum class Adapter { colour, mono };

// Someone who follows what is written to the screen as a stream: the headless transcript.
class ScreenWatcher {
  public:
    virtual ~ScreenWatcher() = default;
    // Characters written by print_text, as one piece (a wrap at the right edge inside it is
    // not a row advance).
    virtual void on_text(std::string_view text) = 0;
    // The cursor moved to the start of the next row by a line end or by the fresh-row rule.
    virtual void on_row_advance() = 0;
    virtual void on_clear() = 0;
    // A typed line, as finally edited, when Enter is pressed.
    virtual void on_typed_line(std::string_view line) = 0;
};

// The emulated PC display: display memory, the mode, the cursor and the colours, and the
// output operations that the lesson language is built on. Rows and columns are 1-based in the
// interface. Modes: 0 text (80 or 40 columns), 1 graphics 320 x 200 in four colours (40
// columns), 2 graphics 640 x 200 in two colours, 11 graphics 640 x 480 in two colours; the
// monochrome adapter has only its text mode. In the graphics modes text is drawn into the
// pixels (8 x 8 characters in modes 1 and 2, 8 x 16 in mode 11, whose 25 rows fill the top
// 400 pixel rows) and the characters are kept in a cell grid as well.
class Screen {
  public:
    static constexpr int rows = 25;
    static constexpr std::size_t colour_memory_size = 16 * 1024;  // segment B800h
    static constexpr std::size_t mono_memory_size = 4 * 1024;     // segment B000h
    static constexpr std::size_t vga_memory_size = 640 * 480 / 8; // segment A000h, mode 11

    explicit Screen(Adapter adapter);

    void set_watcher(ScreenWatcher* watcher) { watcher_ = watcher; }

    void print_text(std::string_view text);
    void print_line_end();
    void print_number(int value);
    void tab_to(int column);
    void locate(std::optional<int> row, std::optional<int> column);
    void clear_screen();
    // Text modes: foreground 0..31 (16..31 blink), background 0..15 (8..15 show as 0..7).
    // Mode 1: the background colour 0..15 and the palette 0..255 (even: green, red, yellow;
    // odd: cyan, magenta, white), as the PC's COLOR statement takes them there. Mode 2: any
    // setting is error 5. Mode 11: the ranges of text; a character's pixels are lit unless the
    // foreground is black (0 or 16), the pixels around them lit unless the background is, so
    // black on light grey draws dark text in lit cells.
    void set_colour(std::optional<int> foreground, std::optional<int> background);
    // A switch to another mode clears the screen, resets the colours and homes the cursor.
    void set_screen_mode(int mode);
    // Copies a screen image to the start of that adapter's display memory; bytes beyond the
    // memory's end are dropped.
    void load_screen_image(Adapter memory, std::string_view image);

    // The typed-line editor's echo: shown on the screen, left out of the transcript until
    // the line is finished.
    void echo_character(uint8_t character);
    void erase_echoed_character();
    void finish_typed_line(std::string_view line);

    Adapter adapter() const { return adapter_; }
    int mode() const { return mode_; }
    int width() const { return width_; }
    int cursor_row() const { return row_ + 1; }
    int cursor_column() const { return std::min(column_, width_ - 1) + 1; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    // Mode 1's background colour (0..15) and palette (0 or 1).
    int graphics_background() const { return graphics_background_; }
    int palette() const { return palette_; }
    bool is_graphics_mode() const { return mode_ != 0; }

    // The character shown in a cell (1-based); in graphics modes the one text output last
    // wrote there since the last clear.
    uint8_t character_at(int row, int column) const;
    uint8_t attribute_at(int row, int column) const;

    std::vector<uint8_t>& colour_memory() { return colour_memory_; }
    std::vector<uint8_t>& mono_memory() { return mono_memory_; }
    std::vector<uint8_t>& vga_memory() { return vga_memory_; }
    const std::vector<uint8_t>& colour_memory() const { return colour_memory_; }
    const std::vector<uint8_t>& mono_memory() const { return mono_memory_; }
    const std::vector<uint8_t>& vga_memory() const { return vga_memory_; }
    // The memory the display shows in the current mode.
    const std::vector<uint8_t>& shown_memory() const;

    // The character shapes, read when text is first drawn as pixels.
    const CharacterSet& characters() const { return characters_; }

    // Counts every change to what the display shows, so front ends know when to repaint.
    uint64_t generation() const { return generation_; }

  private:
    std::vector<uint8_t>& text_memory();
    const std::vector<uint8_t>& text_memory() const;
    uint8_t current_attribute() const;
    void write_character(uint8_t character);
    void write_text(std::string_view text);
    void write_cells(int row0, int column0, std::string_view characters);
    void put_cell(int row0, int column0, uint8_t character);
    void advance_row();
    void scroll_up();
    void fill_row(int row0);
    std::vector<uint8_t>& pixel_memory();
    int cell_height() const { return mode_ == 11 ? 16 : 8; }
    int ink() const;
    int paper() const;
    void draw_glyph(int row0, int column0, uint8_t character);
    void fill_pixel_rows(int first, int count);
    void set_medium_colours(std::optional<int> background, std::optional<int> palette);

    Adapter adapter_;
    int mode_ = 0;
    int width_ = 80;
    int row_ = 0;    // 0-based
    int column_ = 0; // 0-based; equal to width_ while a wrap is pending
    int foreground_ = 7;
    int background_ = 0;
    int graphics_background_ = 0;
    int palette_ = 1;
    std::vector<uint8_t> colour_memory_;
    std::vector<uint8_t> mono_memory_;
    std::vector<uint8_t> vga_memory_;
    std::array<std::array<uint8_t, 80>, rows> graphics_cells_{};
    CharacterSet characters_;
    ScreenWatcher* watcher_ = nullptr;
    uint64_t generation_ = 0;
    std::array<uint8_t, 160> blank_cells_{}; // a blank 80-column row in these colours:
    int blank_cells_attribute_ = -1;         // the attribute it was made for
};

} // namespace tovek
