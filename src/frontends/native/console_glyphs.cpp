#include "frontends/native/console_glyphs.hpp"

#include "frontends/native/console_font.hpp"
#include "machine/code_page.hpp"
#include "machine/run_end.hpp"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace tovek {

namespace {

constexpr const char* font_package = "console-setup-linux";

// The console fonts that carry the PC's shapes, best first: a shape that one lacks comes from
// the next. No 8-row font has them all; the rest are made from the 16-row shapes, and so are
// the Greek letters alpha to intersection (224..239), which the 8-row fonts file under the
// wrong characters.
constexpr std::array<const char*, 3> tall_fonts = {"FullGreek-VGA16.psf.gz", "Uni2-VGA16.psf.gz",
                                                   "Ethiopian-Fixed16.psf.gz"};
constexpr std::array<const char*, 2> short_fonts = {"FullCyrSlav-VGA8.psf.gz", "Uni2-VGA8.psf.gz"};

constexpr int first_misfiled_short = 224;
constexpr int last_misfiled_short = 239;

using Shape = std::vector<uint8_t>;
using Found = std::array<std::optional<Shape>, 256>;

// 0, 32 and 255 are the PC's three blank characters; every other one has a shape of its own.
bool is_blank_character(int character) {
    return character == 0 || character == ' ' || character == 255;
}

bool is_blank_shape(const Shape& shape) {
    return std::all_of(shape.begin(), shape.end(), [](uint8_t row) { return row == 0; });
}

bool complete(const Found& shapes) {
    return std::all_of(shapes.begin(), shapes.end(), [](const auto& shape) { return shape; });
}

ConsoleFont read_font(const std::filesystem::path& directory, const char* name, int height) {
    std::filesystem::path file = directory / name;
    std::optional<ConsoleFont> font = ConsoleFont::read(file);
    if (!font || font->height() != height) {
        throw RunEnded(RunStatus::lesson_error, "cannot read the console font " + file.string() +
                                                    "; it comes with the Debian package " +
                                                    font_package);
    }
    return *font;
}

// Some fonts let one shape stand in for several characters (a single line for a double one)
// or file shapes under the wrong characters. So a shape is taken from a font only when the
// font gives it to that character alone and no character has it already.
void take_shapes(const ConsoleFont& font, Found& shapes) {
    Found offered;
    std::map<Shape, int> offers;
    std::set<Shape> taken;
    for (int character = 0; character < 256; ++character) {
        if (shapes[character] && !is_blank_character(character)) {
            taken.insert(*shapes[character]);
        }
        bool misfiled = font.height() == 8 && character >= first_misfiled_short &&
                        character <= last_misfiled_short;
        std::optional<int> glyph = font.glyph_of(utf8_of(static_cast<uint8_t>(character)));
        if (glyph && !misfiled) {
            std::span<const uint8_t> rows = font.rows(*glyph);
            offered[character] = Shape(rows.begin(), rows.end());
            offers[*offered[character]] += is_blank_character(character) ? 0 : 1;
        }
    }
    for (int character = 0; character < 256; ++character) {
        if (shapes[character] || !offered[character]) {
            continue;
        }
        const Shape& shape = *offered[character];
        bool fits = is_blank_character(character)
                        ? is_blank_shape(shape)
                        : !is_blank_shape(shape) && offers[shape] == 1 && !taken.contains(shape);
        if (fits) {
            shapes[character] = shape;
            taken.insert(shape);
        }
    }
}

// Later fonts are read only while some character still lacks a shape.
Found shapes_from(std::span<const char* const> fonts, const std::filesystem::path& directory,
                  int height) {
    Found shapes;
    for (const char* name : fonts) {
        if (complete(shapes)) {
            break;
        }
        take_shapes(read_font(directory, name, height), shapes);
    }
    return shapes;
}

// Each row of the short shape covers two rows of the tall one, so no thin stroke is lost.
Shape halved(std::span<const uint8_t> tall) {
    Shape shape(8);
    for (std::size_t row = 0; row < shape.size(); ++row) {
        shape[row] = tall[2 * row] | tall[2 * row + 1];
    }
    return shape;
}

// The tall shapes first: the short ones are made from them where the 8-row fonts lack one.
Glyphs glyphs_from_fonts(const std::filesystem::path& directory) {
    Glyphs glyphs;
    Found tall = shapes_from(tall_fonts, directory, 16);
    Found short_found = shapes_from(short_fonts, directory, 8);
    for (int character = 0; character < 256; ++character) {
        if (!tall[character]) {
            throw RunEnded(RunStatus::lesson_error,
                           "the console fonts of " + std::string(font_package) +
                               " have no shape for the PC character " + std::to_string(character));
        }
        std::copy(tall[character]->begin(), tall[character]->end(),
                  glyphs.tall_rows.begin() + character * 16);
        Shape short_shape =
            short_found[character] ? *short_found[character] : halved(*tall[character]);
        std::copy(short_shape.begin(), short_shape.end(),
                  glyphs.short_rows.begin() + character * 8);
    }
    return glyphs;
}

} // namespace

const Glyphs& ConsoleGlyphs::glyphs() {
    if (!glyphs_) {
        glyphs_ = glyphs_from_fonts(font_directory_);
    }
    return *glyphs_;
}

} // namespace tovek
