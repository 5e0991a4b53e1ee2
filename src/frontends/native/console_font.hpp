#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace tovek {

// A PC screen font as the host's console keeps it (PSF, version 1 or 2, gzip-packed or not):
// glyphs 8 pixels wide, one byte a row, and the Unicode characters each glyph stands for.
class ConsoleFont {
  public:
    // Nothing when the file cannot be read or is no font of 8-pixel-wide glyphs with a Unicode
    // table (the table is how the PC's characters are found in it).
    static std::optional<ConsoleFont> read(const std::filesystem::path& file);

    int height() const { return height_; }
    // The glyph drawn for a Unicode character, given in UTF-8; nothing when the font has none.
    std::optional<int> glyph_of(std::string_view utf8_character) const;
    // The rows of a glyph from the top; bit 7 is the leftmost pixel.
    std::span<const uint8_t> rows(int glyph) const;

  private:
    ConsoleFont(int height, std::vector<uint8_t> bitmaps, std::map<char32_t, int> glyph_of)
        : height_(height), bitmaps_(std::move(bitmaps)), glyph_of_(std::move(glyph_of)) {}

    int height_;
    std::vector<uint8_t> bitmaps_;
    std::map<char32_t, int> glyph_of_;
};

} // namespace tovek
