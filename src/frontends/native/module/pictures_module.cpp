// The entry points of tovek-pictures.so, the only symbols the module shows.
#include "frontends/native/pictures_module.hpp"
#include "frontends/native/console_glyphs.hpp"
#include "frontends/native/png_file.hpp"

extern "C" __attribute__((visibility("default"))) void
tovek_read_glyphs(tovek::Glyphs* glyphs, std::optional<tovek::RunResult>* run_ended) {
    try {
        *glyphs = tovek::ConsoleGlyphs().glyphs();
    } catch (const tovek::RunEnded& end) {
        *run_ended = tovek::result_of(end);
    }
}

extern "C" __attribute__((visibility("default"))) void
tovek_write_png(const std::string* file, const tovek::Picture* picture,
                std::optional<std::string>* problem) {
    *problem = tovek::write_png(*file, *picture);
}

// The entries have the shapes the program calls.
static_assert(std::is_same_v<decltype(&tovek_read_glyphs), tovek::ReadGlyphsEntry>);
static_assert(std::is_same_v<decltype(&tovek_write_png), tovek::WritePngEntry>);
