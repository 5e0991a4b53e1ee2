#include "machine/half_blocks.hpp"

namespace tovek::half_blocks {

namespace {
constexpr uint8_t upper_half = 0xDF;
constexpr uint8_t lower_half = 0xDC;
constexpr uint8_t full_block = 0xDB;
constexpr int dark_colours = 8; // what a background can be

uint8_t attribute(int foreground, int background) {
    return static_cast<uint8_t>(background << 4 | foreground);
}
} // namespace

ColourRule rule() {
    return [](const std::vector<uint8_t>& chosen, int x, int y, int colour) {
        if (y % 2 == 0 || colour < dark_colours) {
            return true;
        }
        int top = chosen[static_cast<std::size_t>(y - 1) * columns + x];
        return top < dark_colours || top == colour;
    };
}

std::vector<uint8_t> text_memory(std::span<const uint8_t> colours) {
    std::vector<uint8_t> memory(static_cast<std::size_t>(columns) * rows);
    for (int row = 0; row < rows / 2; ++row) {
        for (int column = 0; column < columns; ++column) {
            int top = colours[static_cast<std::size_t>(row * 2) * columns + column];
            int bottom = colours[static_cast<std::size_t>(row * 2 + 1) * columns + column];
            std::size_t at = (static_cast<std::size_t>(row) * columns + column) * 2;
            // The lower half block where the top allows it: the PC's font draws it over the
            // bottom 8 of a cell's 16 rows, the upper one over the top 7 only.
            if (top < dark_colours) {
                memory[at] = lower_half;
                memory[at + 1] = attribute(bottom, top);
            } else if (bottom < dark_colours) {
                memory[at] = upper_half;
                memory[at + 1] = attribute(top, bottom);
            } else { // the rule leaves them one bright colour
                memory[at] = full_block;
                memory[at + 1] = attribute(top, 0);
            }
        }
    }
    return memory;
}

} // namespace tovek::half_blocks
