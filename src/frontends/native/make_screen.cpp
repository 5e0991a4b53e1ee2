#include "frontends/native/make_screen.hpp"

#include "frontends/native/file_places.hpp"
#include "frontends/native/pictures_module.hpp"
#include "frontends/native/signals.hpp"
#include "machine/code_page.hpp"
#include "machine/drawing_host.hpp"
#include "machine/new_file.hpp"
#include "machine/screen_image.hpp"
#include "machine/screen_making.hpp"

#include <fstream>
#include <iterator>

namespace tovek {

namespace {

// A text screen is a few kilobytes even written with the widest characters; a larger file is
// none, and is not read whole to find that out.
constexpr std::size_t largest_text = 64 * 1024;

[[noreturn]] void refuse(const std::string& problem) {
    throw RunEnded(RunStatus::lesson_error, problem);
}

void stop_when_asked() {
    if (*stop_flag()) {
        throw RunEnded(RunStatus::interrupted);
    }
}

std::string text_of(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::string text(largest_text + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) {
        refuse("cannot read " + file);
    }
    return text;
}

// The text screen of a file that is no picture, with a warning for each character shown as "?".
std::vector<uint8_t> text_screen_of(const std::string& file, std::ostream& said) {
    std::string text = text_of(file);
    if (text.size() > largest_text) {
        refuse(file + " is too long for a text screen: more than " +
               std::to_string(largest_text / 1024) + " KiB");
    }
    if (text.find('\0') != std::string::npos || !is_valid_utf8(text)) {
        refuse(file + " is neither a picture (PNG, JPEG, GIF or BMP) nor UTF-8 text");
    }
    TextScreen screen = screen_of_text(text);
    if (screen.problem) {
        refuse(file + " cannot be a text screen: " + *screen.problem);
    }
    for (const std::string& warning : screen.warnings) {
        said << "tovek: " << file << ": " << warning << "\n";
    }
    return screen.memory;
}

std::vector<uint8_t> memory_of(const MakeScreenOptions& options, std::ostream& said) {
    PictureRead read = read_picture_by_module(options.input);
    switch (read.kind) {
    case PictureRead::Kind::picture:
        return screen_of_picture(read.picture, options.mode, options.dither);
    case PictureRead::Kind::unreadable:
        refuse("cannot read the picture " + options.input + ": " + read.problem);
    case PictureRead::Kind::not_a_picture:
        break;
    }
    if (options.mode != ScreenMode::text) {
        refuse(options.input + " is not a picture (PNG, JPEG, GIF or BMP)");
    }
    return text_screen_of(options.input, said);
}

void refuse_if(const std::optional<std::string>& problem) {
    if (problem) {
        refuse(*problem);
    }
}

} // namespace

std::optional<std::string> clashing_names(const MakeScreenOptions& options) {
    const std::string& input = options.input;
    if (writes_over(options.image_file, input)) {
        return "--make-screen=" + options.image_file + " would write over " + input +
               ", the file the image is made of";
    }
    if (options.preview_file.empty()) {
        return std::nullopt;
    }
    if (writes_over(options.preview_file, input)) {
        return "--preview=" + options.preview_file + " would write over " + input +
               ", the file the image is made of";
    }
    if (written_place(options.preview_file) == written_place(options.image_file)) {
        return "--make-screen=" + options.image_file + " and --preview=" + options.preview_file +
               " name the same file";
    }
    return std::nullopt;
}

int run_make_screen(const MakeScreenOptions& options, std::ostream& said) {
    try {
        std::vector<uint8_t> memory = memory_of(options, said);
        stop_when_asked();
        std::string preview;
        if (!options.preview_file.empty()) {
            // The character shapes for the preview of a text screen, from the pictures module.
            ModuleGlyphs glyphs;
            DrawingHost host([&glyphs]() -> const Glyphs& { return glyphs.glyphs(); });
            if (auto problem =
                    encode_png_by_module(shown_screen(options.mode, memory, host), preview)) {
                refuse("cannot make a PNG picture: " + *problem);
            }
        }
        stop_when_asked();
        // Both written whole before either goes into place, and the image last: a run that
        // fails leaves the image as it was, and the preview too unless only the image's
        // renaming failed.
        NewFile image(options.image_file, screen_image::file_of(memory));
        refuse_if(image.problem());
        std::optional<NewFile> shown;
        if (!options.preview_file.empty()) {
            refuse_if(shown.emplace(options.preview_file, preview).problem());
            refuse_if(shown->put_in_place());
        }
        refuse_if(image.put_in_place());
        return 0;
    } catch (const RunEnded& end) {
        said << "tovek: " << result_of(end).message << "\n";
        return static_cast<int>(end.status());
    }
}

} // namespace tovek
