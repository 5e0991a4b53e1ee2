#pragma once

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
    virtual void on_character(uint8_t character) = 0;
    // The cursor moved to the start of the next row by a line end or by the fresh-row rule.
    virtual void on_row_advance() = 0;
    virtual void on_clear() = 0;
    // A typed line, as finally edited, when Enter is pressed.
    virtual void on_typed_line(std::string_view line) = 0;
};

// The emulated PC display: display memory, the mode, the cursor and the colours, and the
// output operations that the lesson language is built on. Rows and columns are 1-based in the
// interface.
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
    void set_colour(std::optional<int> foreground, std::optional<int> background);
    void set_screen_mode(int mode);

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

    // Counts every change to what the display shows, so front ends know when to repaint.
    uint64_t generation() const { return generation_; }

  private:
    std::vector<uint8_t>& text_memory();
    const std::vector<uint8_t>& text_memory() const;
    uint8_t current_attribute() const;
    void write_character(uint8_t character);
    void put_cell(int row0, int column0, uint8_t character);
    void advance_row();
    void scroll_up();
    void fill_row(int row0);

    Adapter adapter_;
    int mode_ = 0;
    int width_ = 80;
    int row_ = 0;    // 0-based
    int column_ = 0; // 0-based; equal to width_ while a wrap is pending
    int foreground_ = 7;
    int background_ = 0;
    std::vector<uint8_t> colour_memory_;
    std::vector<uint8_t> mono_memory_;
    std::vector<uint8_t> vga_memory_;
    std::array<std::array<uint8_t, 80>, rows> graphics_cells_{};
    ScreenWatcher* watcher_ = nullptr;
    uint64_t generation_ = 0;
};

} // namespace tovek
