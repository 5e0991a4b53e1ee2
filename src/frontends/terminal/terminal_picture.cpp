#include "frontends/terminal/terminal_picture.hpp"

#include <algorithm>

namespace tovek::terminal_picture {

namespace {
constexpr std::string_view upper_half_block = "▀";

// The mean colour of the source pixels that fall into target pixel (x, y) of a picture
// `width` x `height`.
Rgb averaged(const Picture& picture, int x, int y, int width, int height) {
    int left = x * picture.width / width;
    int right = std::max(left + 1, (x + 1) * picture.width / width);
    int top = y * picture.height / height;
    int bottom = std::max(top + 1, (y + 1) * picture.height / height);
    long sums[3] = {0, 0, 0};
    for (int row = top; row < bottom; ++row) {
        for (int column = left; column < right; ++column) {
            std::size_t at = (static_cast<std::size_t>(row) * picture.width + column) * 3;
            for (int channel = 0; channel < 3; ++channel) {
                sums[channel] += picture.rgb[at + channel];
            }
        }
    }
    long count = static_cast<long>(right - left) * (bottom - top);
    return {static_cast<uint8_t>(sums[0] / count), static_cast<uint8_t>(sums[1] / count),
            static_cast<uint8_t>(sums[2] / count)};
}
} // namespace

std::optional<TerminalSize> picture_cells(TerminalSize size) {
    int pixel_rows = std::min(2 * (size.rows - 1), size.columns * 3 / 4) / 2 * 2;
    int columns = pixel_rows * 4 / 3;
    if (columns < narrowest) {
        return std::nullopt;
    }
    return TerminalSize{pixel_rows / 2, columns};
}

Frame half_block_frame(const Picture& picture, TerminalSize cells) {
    Frame frame(cells.columns, cells.rows);
    int pixel_rows = cells.rows * 2;
    for (int row = 0; row < cells.rows; ++row) {
        for (int column = 0; column < cells.columns; ++column) {
            Rgb upper = averaged(picture, column, row * 2, cells.columns, pixel_rows);
            Rgb lower = averaged(picture, column, row * 2 + 1, cells.columns, pixel_rows);
            Cell& cell = frame.at(row, column);
            cell.style.foreground = upper;
            cell.style.background = lower;
            cell.glyph = upper == lower ? " " : upper_half_block;
        }
    }
    return frame;
}

} // namespace tovek::terminal_picture
