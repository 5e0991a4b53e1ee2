// The entry points of tovek-pictures.so, the only symbols the module shows.
#include "frontends/native/pictures_module.hpp"
#include "frontends/native/console_glyphs.hpp"
#include "frontends/native/picture_file.hpp"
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
tovek_encode_png(const tovek::Picture* picture, std::string* bytes,
                 std::optional<std::string>* problem) {
    *problem = tovek::encode_png(*picture, *bytes);
}

extern "C" __attribute__((visibility("default"))) void
tovek_read_picture(const std::string* file, tovek::PictureRead* read) {
    try {
        *read = tovek::read_picture(*file);
    } catch (const std::bad_alloc&) { // a picture within the limit, but not the memory for it
        *read = {tovek::PictureRead::Kind::unreadable, {}, "not enough memory to read it"};
    }
}

// The entries have the shapes the program calls.
static_assert(std::is_same_v<decltype(&tovek_read_glyphs), tovek::ReadGlyphsEntry>);
static_assert(std::is_same_v<decltype(&tovek_encode_png), tovek::EncodePngEntry>);
static_assert(std::is_same_v<decltype(&tovek_read_picture), tovek::ReadPictureEntry>);
