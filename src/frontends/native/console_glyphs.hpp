#pragma once

#include "machine/glyphs.hpp"

#include <filesystem>
#include <optional>

namespace tovek {

// The PC's character shapes as the native front ends give them to the machine: read from the
// host's console fonts (Debian's console-setup-linux) the first time they are asked for, so a
// run that never draws a character pays nothing. A font that is missing or has no shape for a
// character ends the run (`RunEnded`, status 1) with words that say which and where from.
class ConsoleGlyphs {
  public:
    explicit ConsoleGlyphs(std::filesystem::path font_directory = "/usr/share/consolefonts")
        : font_directory_(std::move(font_directory)) {}

    const Glyphs& glyphs();

  private:
    std::filesystem::path font_directory_;
    std::optional<Glyphs> glyphs_;
};

} // namespace tovek
