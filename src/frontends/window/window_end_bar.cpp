/*
 * Draws words as a strip of black characters on light grey. The UTF-8 words first become one byte
 * for each character, so that a line's size is also its number of cells. Those bytes are broken
 * into lines that fit the width, and the number of lines sets the strip's height before each is
 * drawn in its own row.
 */
#include "frontends/window/window_end_bar.hpp"

#include "frontends/window/window_keys.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace tovek {

namespace {
constexpr int cell_width = 8;
constexpr int cell_height = 16;
constexpr std::array<uint8_t, 3> light_grey{0xAA, 0xAA, 0xAA};
constexpr std::array<uint8_t, 3> black{0, 0, 0};

// The words in the PC's characters, read as text typed into the window is.
std::string pc_characters_of(std::string_view utf8) {
    std::string bytes;
    for (Key key : typed_keys(utf8)) {
        bytes += static_cast<char>(key.character);
    }
    return bytes;
}

// Nothing is clipped here, so the line must fit the bar's width. Ten characters in a 640 pixel bar
// start at (640 - 80) / 2 = 280.
void draw_line(Picture& bar, const std::string& line, int row, const Glyphs& glyphs) {
    int left = (bar.width - static_cast<int>(line.size()) * cell_width) / 2;
    for (std::size_t at = 0; at < line.size(); ++at) {
        std::span<const uint8_t> shape = glyphs.glyph(static_cast<uint8_t>(line[at]), cell_height);
        for (int y = 0; y < cell_height; ++y) {
            for (int x = 0; x < cell_width; ++x) {
                // The highest bit of a shape's row is its leftmost pixel.
                if (shape[y] & (0x80 >> x)) {
                    int pixel = (row * cell_height + y) * bar.width + left +
                                static_cast<int>(at) * cell_width + x;
                    std::copy(black.begin(), black.end(), bar.rgb.begin() + pixel * 3);
                }
            }
        }
    }
}
} // namespace

std::vector<std::string> end_bar_lines(std::string_view words, int columns) {
    const auto width = static_cast<std::size_t>(std::max(1, columns));
    // Starting with one empty line means that empty words still give a bar one row high.
    std::vector<std::string> lines{""};
    while (!words.empty()) {
        std::size_t space = words.find(' ');
        std::string_view word = words.substr(0, space);
        words.remove_prefix(space == std::string_view::npos ? words.size() : space + 1);
        // Spaces in a row, or at the start, give empty words, which are dropped.
        if (word.empty()) {
            continue;
        }
        std::string& line = lines.back();
        // The 1 is the joining space: at width 10, "hello" and "word" just fit, 5 + 1 + 4.
        if (!line.empty() && line.size() + 1 + word.size() <= width) {
            line += ' ';
            line += word;
            continue;
        }
        if (!line.empty()) {
            lines.emplace_back();
        }
        // At width 8 a word of 20 characters gives pieces of 8, 8 and 4. Adding a line can move
        // the strings, so `line` must not be used from here on, only `lines.back()`.
        for (; word.size() > width; word.remove_prefix(width)) {
            lines.back() = word.substr(0, width);
            lines.emplace_back();
        }
        lines.back() = word;
    }
    return lines;
}

Picture end_bar_picture(std::string_view utf8_words, const Glyphs& glyphs, int width) {
    int columns = std::max(1, width / cell_width);
    std::vector<std::string> lines = end_bar_lines(pc_characters_of(utf8_words), columns);
    Picture bar{width, static_cast<int>(lines.size()) * cell_height, {}};
    bar.rgb.resize(static_cast<std::size_t>(bar.width) * bar.height * 3);
    for (std::size_t pixel = 0; pixel < bar.rgb.size(); pixel += 3) {
        std::copy(light_grey.begin(), light_grey.end(), bar.rgb.begin() + pixel);
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
        draw_line(bar, lines[row], static_cast<int>(row), glyphs);
    }
    return bar;
}

} // namespace tovek
