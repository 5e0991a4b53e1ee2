/*
 * Packs display memory into a screen image file, reads the length from such a file's header, and
 * builds display memory from colour numbers or lines of text. The header's words are written and
 * read low byte first, so file_of and memory_length must agree on the layout.
 */
#include "machine/screen_image.hpp"

#include "machine/pixel_layout.hpp"
#include "machine/screen.hpp"

namespace tovek::screen_image {

namespace {
constexpr uint8_t marker = 0xFD;
// The length follows one marker byte and two words.
constexpr std::size_t length_at = 5;
constexpr uint16_t colour_segment = 0xB800;
constexpr uint8_t light_grey_on_black = 0x07;

void put_word(std::string& file, std::size_t value) {
    file += static_cast<char>(value & 0xFF);
    file += static_cast<char>((value >> 8) & 0xFF);
}
} // namespace

std::string file_of(std::span<const uint8_t> memory) {
    std::string file(1, static_cast<char>(marker));
    put_word(file, colour_segment);
    put_word(file, 0);
    // The length has 16 bits, so the memory must be shorter than 65536 bytes.
    put_word(file, memory.size());
    file.append(memory.begin(), memory.end());
    return file;
}

std::optional<std::size_t> memory_length(std::string_view header) {
    if (header.size() < header_size || static_cast<uint8_t>(header[0]) != marker) {
        return std::nullopt;
    }
    // The casts keep bytes from 0x80 up from turning negative; A0 0F reads as 0x0FA0, 4000.
    return static_cast<std::size_t>(static_cast<uint8_t>(header[length_at]) |
                                    static_cast<uint8_t>(header[length_at + 1]) << 8);
}

std::vector<uint8_t> graphics_memory(ScreenMode mode, std::span<const uint8_t> colours) {
    // Starts as zeros, which stay in the bytes no pixel uses.
    std::vector<uint8_t> memory(Screen::colour_memory_size);
    int columns = pixel_layout::pixel_columns(mode);
    for (int y = 0; y < pixel_layout::pixel_rows(mode); ++y) {
        for (int x = 0; x < columns; ++x) {
            pixel_layout::put_pixel(memory, mode, x, y,
                                    colours[static_cast<std::size_t>(y) * columns + x]);
        }
    }
    return memory;
}

std::vector<uint8_t> text_memory(std::span<const std::string> lines) {
    std::vector<uint8_t> memory;
    for (int row = 0; row < Screen::rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            // Short or absent lines are filled with blanks, so the result is always 4000 bytes.
            bool written = row < static_cast<int>(lines.size()) &&
                           column < static_cast<int>(lines[row].size());
            memory.push_back(written ? static_cast<uint8_t>(lines[row][column]) : ' ');
            memory.push_back(light_grey_on_black);
        }
    }
    return memory;
}

} // namespace tovek::screen_image
