#include "console/character_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace tovek {
namespace {

bool is_blank_character(int character) {
    return character == 0 || character == ' ' || character == 255;
}

int full_rows(std::span<const uint8_t> glyph) {
    return static_cast<int>(std::count(glyph.begin(), glyph.end(), 0xFF));
}

class CharacterSetHeight : public testing::TestWithParam<int> {};

// Distinct shapes catch a font that lets one shape stand in for another (a single line for a
// double one) or files shapes under the wrong characters.
TEST_P(CharacterSetHeight, EveryCharacterHasAShapeOfItsOwn) {
    int height = GetParam();
    CharacterSet characters;
    std::set<std::vector<uint8_t>> shapes;
    for (int character = 0; character < 256; ++character) {
        std::span<const uint8_t> glyph = characters.glyph(static_cast<uint8_t>(character), height);
        ASSERT_EQ(glyph.size(), static_cast<std::size_t>(height));
        bool blank = std::all_of(glyph.begin(), glyph.end(), [](uint8_t row) { return row == 0; });
        EXPECT_EQ(blank, is_blank_character(character)) << "character " << character;
        if (!blank) {
            EXPECT_TRUE(shapes.emplace(glyph.begin(), glyph.end()).second)
                << "character " << character << " shares its shape";
        }
    }
}

TEST_P(CharacterSetHeight, BlocksAndLinesAreThePcs) {
    int height = GetParam();
    CharacterSet characters;
    EXPECT_EQ(full_rows(characters.glyph(219, height)), height); // full block
    EXPECT_EQ(full_rows(characters.glyph(196, height)), 1);      // single horizontal line
    EXPECT_EQ(full_rows(characters.glyph(205, height)), 2);      // double horizontal line
}

INSTANTIATE_TEST_SUITE_P(Heights, CharacterSetHeight, testing::Values(8, 16));

TEST(CharacterSet, MissingFontNamesItsPackageWhenFirstNeeded) {
    CharacterSet characters("/nonexistent/consolefonts");
    try {
        characters.glyph('A', 16);
        FAIL() << "no font, yet a shape";
    } catch (const MissingFont& missing) {
        EXPECT_NE(std::string(missing.what()).find("console-setup-linux"), std::string::npos);
    }
}

} // namespace
} // namespace tovek
