/*
 * Checks the shapes ConsoleGlyphs gives for all 256 character codes, at heights of 8 and 16 rows.
 * The parameterised tests each make their own ConsoleGlyphs, ask for glyphs by code and height,
 * and read them as pixel rows of one byte each. The last test names a font directory that does not
 * exist and expects glyphs() to end the run with a RunEnded.
 */
#include "frontends/native/console_glyphs.hpp"
#include "machine/run_end.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace tovek {
namespace {

bool is_blank_character(int character) {
    return character == 0 || character == ' ' || character == 255;
}

// 0xFF is a row with all eight pixels lit, so a line that stops short of either cell edge does not
// count.
int full_rows(std::span<const uint8_t> glyph) {
    return static_cast<int>(std::count(glyph.begin(), glyph.end(), 0xFF));
}

class ConsoleGlyphsHeight : public testing::TestWithParam<int> {};

// Distinct shapes catch a font that lets one shape stand in for another (a single line for a
// double one) or files shapes under the wrong characters.
TEST_P(ConsoleGlyphsHeight, EveryCharacterHasAShapeOfItsOwn) {
    int height = GetParam();
    ConsoleGlyphs fonts;
    const Glyphs& characters = fonts.glyphs();
    std::set<std::vector<uint8_t>> shapes;
    for (int character = 0; character < 256; ++character) {
        std::span<const uint8_t> glyph = characters.glyph(static_cast<uint8_t>(character), height);
        ASSERT_EQ(glyph.size(), static_cast<std::size_t>(height));
        bool blank = std::all_of(glyph.begin(), glyph.end(), [](uint8_t row) { return row == 0; });
        // This fails both ways: on a visible character without a shape, and on 0, space or 255
        // with pixels lit.
        EXPECT_EQ(blank, is_blank_character(character)) << "character " << character;
        if (!blank) {
            // emplace gives false when the set already holds the same rows. Blank glyphs stay out
            // of it because three characters share the empty shape.
            EXPECT_TRUE(shapes.emplace(glyph.begin(), glyph.end()).second)
                << "character " << character << " shares its shape";
        }
    }
}

TEST_P(ConsoleGlyphsHeight, BlocksAndLinesAreThePcs) {
    int height = GetParam();
    ConsoleGlyphs fonts;
    const Glyphs& characters = fonts.glyphs();
    EXPECT_EQ(full_rows(characters.glyph(219, height)), height); // full block
    EXPECT_EQ(full_rows(characters.glyph(196, height)), 1);      // single horizontal line
    EXPECT_EQ(full_rows(characters.glyph(205, height)), 2);      // double horizontal line
}

INSTANTIATE_TEST_SUITE_P(Heights, ConsoleGlyphsHeight, testing::Values(8, 16));

TEST(ConsoleGlyphs, MissingFontEndsTheRunNamingItsPackage) {
    ConsoleGlyphs fonts("/nonexistent/consolefonts");
    try {
        fonts.glyphs();
        FAIL() << "no font, yet shapes";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.status(), RunStatus::lesson_error);
        EXPECT_NE(ended.detail().find("console-setup-linux"), std::string::npos);
    }
}

} // namespace
} // namespace tovek
