/*
 * Reaches the glyph, PNG and picture code through entry points that module_entry looks up by name.
 * Results come back through pointers; an entry that cannot be had becomes an exception for the
 * glyphs and a returned problem for the other two.
 */
#include "frontends/native/pictures_module.hpp"

#include "frontends/native/build_identity.hpp"
#include "frontends/native/modules.hpp"

namespace tovek {

namespace {
template <typename Entry> Entry pictures_entry(const char* name, std::string& reason) {
    // Nothing checks this cast, so Entry must match the named function's signature exactly.
    return reinterpret_cast<Entry>(
        module_entry(pictures_module, name, tovek_build_identity, reason));
}
} // namespace

const Glyphs& ModuleGlyphs::glyphs() {
    if (glyphs_) {
        return *glyphs_;
    }
    std::string reason;
    auto read = pictures_entry<ReadGlyphsEntry>("tovek_read_glyphs", reason);
    if (!read) {
        throw RunEnded(RunStatus::lesson_error,
                       "the PC's character shapes cannot be read: " + reason);
    }
    Glyphs glyphs;
    std::optional<RunResult> run_ended;
    read(&glyphs, &run_ended);
    // The module hands the ending back as a value; it becomes an exception again on this side.
    if (run_ended) {
        throw RunEnded(run_ended->status, run_ended->message);
    }
    // Stored only after a good read, so a call after a failure tries again.
    return glyphs_.emplace(glyphs);
}

std::optional<std::string> encode_png_by_module(const Picture& picture, std::string& bytes) {
    std::string reason;
    auto encode = pictures_entry<EncodePngEntry>("tovek_encode_png", reason);
    if (!encode) {
        return reason;
    }
    std::optional<std::string> problem;
    encode(&picture, &bytes, &problem);
    return problem;
}

PictureRead read_picture_by_module(const std::string& file) {
    std::string reason;
    auto read = pictures_entry<ReadPictureEntry>("tovek_read_picture", reason);
    if (!read) {
        return {PictureRead::Kind::unreadable, {}, "pictures cannot be read: " + reason};
    }
    PictureRead picture;
    read(&file, &picture);
    return picture;
}

} // namespace tovek
