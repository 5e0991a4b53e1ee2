/*
 * Turns the bytes of a picture file into a screen image file and an RGBA preview of it. The names
 * are looked up first, then the picture is read, converted to screen memory, drawn back from that
 * memory and packed as a file. Every outcome is left in the members: success fills the image and
 * preview, a refusal fills `problem_` and returns false.
 */
#include "frontends/web/web_screen_maker.hpp"

#include "frontends/shared/picture_bytes.hpp"
#include "frontends/web/built_in_glyphs.hpp"
#include "frontends/web/rgba_pixels.hpp"
#include "machine/drawing_host.hpp"
#include "machine/screen_image.hpp"
#include "machine/screen_making.hpp"

#include <array>
#include <new>
#include <optional>
#include <utility>

namespace tovek {

namespace {

// Exact, case-sensitive match: "medg" is found, "MEDG" gives nullopt, which `make` turns into a
// refusal.
template <typename Value, std::size_t count>
std::optional<Value> named(const std::array<std::pair<std::string_view, Value>, count>& names,
                           std::string_view name) {
    for (const auto& [word, value] : names) {
        if (word == name) {
            return value;
        }
    }
    return std::nullopt;
}

constexpr std::array<std::pair<std::string_view, ScreenMode>, 3> modes = {{
    {"medg", ScreenMode::graphics_320x200},
    {"higr", ScreenMode::graphics_640x200},
    {"text", ScreenMode::text},
}};

constexpr std::array<std::pair<std::string_view, Dither>, 3> dithers = {{
    {"diffusion", Dither::diffusion},
    {"ordered", Dither::ordered},
    {"none", Dither::none},
}};

} // namespace

// Returns false so that `make` can record the reason and leave in one statement.
bool WebScreenMaker::refuse(std::string problem) {
    problem_ = std::move(problem);
    return false;
}

bool WebScreenMaker::make(std::span<const uint8_t> bytes, std::string_view mode_name,
                          std::string_view dither_name) {
    // The last result goes before anything can fail, so a refusal never leaves an older image
    // beside its problem.
    image_.clear();
    preview_.clear();
    preview_width_ = preview_height_ = 0;
    problem_.clear();
    std::optional<ScreenMode> mode = named(modes, mode_name);
    std::optional<Dither> dither = named(dithers, dither_name);
    if (!mode || !dither) {
        return refuse("there is no mode '" + std::string(mode_name) + "' or dithering '" +
                      std::string(dither_name) + "'");
    }
    try {
        PictureRead read = read_picture_bytes(bytes);
        switch (read.kind) {
        case PictureRead::Kind::not_a_picture:
            return refuse("it is not a picture (PNG, JPEG, GIF or BMP)");
        case PictureRead::Kind::unreadable:
            return refuse("the picture cannot be read: " + read.problem);
        case PictureRead::Kind::picture:
            break;
        }
        std::vector<uint8_t> memory = screen_of_picture(read.picture, *mode, *dither);
        DrawingHost host(built_in_glyphs);
        // Drawn from the converted memory, not from the picture read, so the preview shows what
        // the mode and dithering did to it.
        Picture shown = shown_screen(*mode, memory, host);
        rgba_pixels(shown, preview_);
        preview_width_ = shown.width;
        preview_height_ = shown.height;
        // Set last: if an earlier step throws, the image is still empty.
        image_ = screen_image::file_of(memory);
        return true;
    } catch (const std::bad_alloc&) { // a picture within the limit, but not the memory for it
        preview_.clear();
        return refuse("there is not enough memory to read the picture");
    }
}

} // namespace tovek
