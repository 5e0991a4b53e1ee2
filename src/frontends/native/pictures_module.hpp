#pragma once

#include "machine/glyphs.hpp"
#include "machine/render.hpp"
#include "machine/run_end.hpp"

#include <optional>
#include <string>

namespace tovek {

// Pictures as a run may need them: the PC's character shapes, read from the console fonts, and
// PNG files. Their code and its libraries (zlib, libpng) are a module of their own,
// tovek-pictures.so, loaded the first time a run needs one of them, so that a run that draws
// nothing loads neither.
constexpr const char* pictures_module = "tovek-pictures.so";

// The module's entry points: the shapes as `ConsoleGlyphs` reads them, or how that ended the
// run; a PNG file as `write_png` writes it, or the problem in words.
using ReadGlyphsEntry = void (*)(Glyphs* glyphs, std::optional<RunResult>* run_ended);
using WritePngEntry = void (*)(const std::string* file, const Picture* picture,
                               std::optional<std::string>* problem);

// The shapes for a host, read by the module the first time they are asked for. A font that
// cannot be read ends the run as `ConsoleGlyphs` says; so does a module that cannot be loaded,
// and one from another build (as `module_entry` says).
class ModuleGlyphs {
  public:
    const Glyphs& glyphs();

  private:
    std::optional<Glyphs> glyphs_;
};

// A `PictureWriter`: writes the picture as a PNG file by the module. A module from another
// build ends the run (as `module_entry` says) instead of writing.
std::optional<std::string> write_png_by_module(const std::string& file, const Picture& picture);

} // namespace tovek
