#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>

namespace tovek {

// A console font that the PC's characters are drawn from is missing on this host.
class MissingFont : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The shapes of the 256 PC characters, 8 pixels wide, in the two heights the display uses:
// 8 rows (the CGA graphics modes) and 16 rows (text and the 640 x 480 mode). They are read
// from the host's console fonts the first time a height is needed, so a run that never
// draws a character pays nothing; a font that is needed and missing throws `MissingFont`.
class CharacterSet {
  public:
    explicit CharacterSet(std::filesystem::path font_directory = "/usr/share/consolefonts")
        : font_directory_(std::move(font_directory)) {}

    // The rows of a character's shape from the top (8 or 16 of them); bit 7 is the leftmost
    // pixel.
    std::span<const uint8_t> glyph(uint8_t character, int height) const;

  private:
    using Shapes = std::array<uint8_t, 256 * 16>;
    const Shapes& shapes(int height) const;

    std::filesystem::path font_directory_;
    mutable std::optional<Shapes> short_shapes_; // filled when first needed
    mutable std::optional<Shapes> tall_shapes_;
};

} // namespace tovek
