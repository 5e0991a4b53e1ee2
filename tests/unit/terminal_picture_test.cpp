#include "frontends/terminal/terminal_picture.hpp"

#include <gtest/gtest.h>

namespace tovek {
namespace {

using terminal_picture::half_block_frame;
using terminal_picture::picture_cells;

struct CellsCase {
    TerminalSize terminal;
    std::optional<TerminalSize> cells;
};

TEST(PictureCells, FitsTheLargest4To3PictureOrNoneBelowTheNarrowest) {
    const std::vector<CellsCase> cases = {
        {{30, 100}, std::nullopt},           {{49, 128}, TerminalSize{48, 128}},
        {{48, 128}, std::nullopt},           {{60, 200}, TerminalSize{59, 157}}, // the rows decide
        {{200, 140}, TerminalSize{52, 138}}, // the columns decide
    };
    for (const CellsCase& test : cases) {
        EXPECT_EQ(picture_cells(test.terminal), test.cells)
            << test.terminal.columns << "x" << test.terminal.rows;
    }
    EXPECT_TRUE(picture_cells(terminal_picture::smallest_terminal).has_value());
}

Picture picture_of(int width, int height, const std::vector<Rgb>& pixels) {
    Picture picture{width, height, {}};
    for (Rgb pixel : pixels) {
        picture.rgb.insert(picture.rgb.end(), {pixel.red, pixel.green, pixel.blue});
    }
    return picture;
}

TEST(HalfBlockFrame, GivesEachCellItsUpperAndLowerPixelAveraged) {
    const Rgb red{255, 0, 0};
    const Rgb blue{0, 0, 255};
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    // Four columns, four rows: red over blue, the last column black and white in stripes.
    Picture picture = picture_of(4, 4,
                                 {red, red, red, black, red, red, red, white, //
                                  blue, blue, blue, black, blue, blue, blue, white});
    Frame frame = half_block_frame(picture, {1, 2});
    ASSERT_EQ(frame.width, 2);
    ASSERT_EQ(frame.height, 1);
    EXPECT_EQ(frame.at(0, 0).glyph, "▀");
    EXPECT_EQ(frame.at(0, 0).style.foreground, red);
    EXPECT_EQ(frame.at(0, 0).style.background, blue);
    // Red, red, black and white averaged above; blue, blue, black and white below.
    EXPECT_EQ(frame.at(0, 1).style.foreground, (Rgb{191, 63, 63}));
    EXPECT_EQ(frame.at(0, 1).style.background, (Rgb{63, 63, 191}));

    Frame plain = half_block_frame(picture_of(2, 2, {blue, blue, blue, blue}), {1, 2});
    EXPECT_EQ(plain.at(0, 1).glyph, " ");
    EXPECT_EQ(plain.at(0, 1).style.background, blue);
    EXPECT_FALSE(plain.cursor.has_value());
}

} // namespace
} // namespace tovek
