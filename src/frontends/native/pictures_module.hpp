#pragma once

#include "frontends/native/picture_file.hpp"
#include "machine/glyphs.hpp"
#include "machine/render.hpp"
#include "machine/run_end.hpp"

#include <optional>
#include <string>

namespace tovek {

// Pictures as a run may need them: the PC's character shapes, read from the console fonts, and
// PNG files; and the teachers' pictures that screen images are made of. Their code and its
// libraries (zlib, libpng, stb_image) are a module of their own, tovek-pictures.so, loaded the
// first time a run needs one of them, so that a run that draws nothing loads none.
constexpr const char* pictures_module = "tovek-pictures.so";

// The module's entry points: the shapes as `ConsoleGlyphs` reads them, or how that ended the
// run.
using ReadGlyphsEntry = void (*)(Glyphs* glyphs, std::optional<RunResult>* run_ended);
// A PNG file's bytes as `encode_png` makes them; a picture as `read_picture` reads it.
using EncodePngEntry = void (*)(const Picture* picture, std::string* bytes,
                                std::optional<std::string>* problem);
using ReadPictureEntry = void (*)(const std::string* file, PictureRead* read);

// The shapes for a host, read by the module the first time they are asked for. A font that
// cannot be read ends the run as `ConsoleGlyphs` says; so does a module that cannot be loaded,
// and one from another build (as `module_entry` says).
class ModuleGlyphs {
  public:
    const Glyphs& glyphs();

  private:
    std::optional<Glyphs> glyphs_;
};

// The module's `encode_png` (a `PictureEncoder`) and `read_picture`. A module that cannot be
// loaded is the problem said (a picture that cannot be made or read); one from another build
// ends the run (as `module_entry` says).
std::optional<std::string> encode_png_by_module(const Picture& picture, std::string& bytes);
PictureRead read_picture_by_module(const std::string& file);

} // namespace tovek
