/*
 * Checks the steps that turn a picture or a text into a PC screen. fit_picture brings a picture to
 * a grid of pixels, shown_colours lists a mode's palette, dither picks a palette position for each
 * pixel, and half_blocks packs such picks into text memory; screen_of_text goes from UTF-8 text to
 * text memory directly. The steps are tested on made-up input, mostly one at a time; the dithering
 * tests chain them, taking their palette from shown_colours and handing the picks to text_memory.
 */
#include "machine/dithering.hpp"
#include "machine/half_blocks.hpp"
#include "machine/picture_fitting.hpp"
#include "machine/screen_making.hpp"
#include "machine/shown_colours.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace tovek {
namespace {

// Starts with no pixel data and appends three bytes a pixel, so the size of `rgb` always matches
// width and height.
Picture filled(int width, int height, Rgb colour) {
    Picture picture{width, height, {}};
    for (int pixel = 0; pixel < width * height; ++pixel) {
        picture.rgb.insert(picture.rgb.end(), {colour.red, colour.green, colour.blue});
    }
    return picture;
}

Rgb pixel(const Picture& picture, int x, int y) {
    std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

constexpr Rgb orange{0xF0, 0x80, 0x10};
constexpr Rgb black{};

// The landing place is in grid pixels, not in pixels of the picture or the display.
struct Fit {
    int width, height; // the picture's
    PixelGrid grid;
    int left, top, inside_width, inside_height; // where it lands, black around it
};

class FitPicture : public testing::TestWithParam<Fit> {};

// Each grid pixel is compared, not a sample, so a bar one pixel too wide fails. ASSERT stops at
// the first wrong one instead of reporting up to 128,000.
TEST_P(FitPicture, KeepsItsShapeOnTheDisplayLetterboxedInBlack) {
    const Fit& fit = GetParam();
    Picture fitted = fit_picture(filled(fit.width, fit.height, orange), fit.grid);
    ASSERT_EQ(fitted.width, fit.grid.columns);
    ASSERT_EQ(fitted.height, fit.grid.rows);
    for (int y = 0; y < fitted.height; ++y) {
        for (int x = 0; x < fitted.width; ++x) {
            bool inside = x >= fit.left && x < fit.left + fit.inside_width && y >= fit.top &&
                          y < fit.top + fit.inside_height;
            ASSERT_EQ(pixel(fitted, x, y), inside ? orange : black) << "at " << x << ", " << y;
        }
    }
}

// Columns and rows, then the width and height of one grid pixel on the display. Each grid covers
// the same 640 x 400: 320 * 2 by 200 * 2, 640 * 1 by 200 * 2, 80 * 8 by 50 * 8.
constexpr PixelGrid medium{320, 200, 2, 2};
constexpr PixelGrid high{640, 200, 1, 2};
constexpr PixelGrid half_blocks_grid{80, 50, 8, 8};

// The shape is kept in display pixels and then counted in grid pixels. The 100 x 100 square grows
// to 400 x 400 on the display, which is 200 x 200 on the medium grid, with (320 - 200) / 2 = 60
// columns of black at the left. 800 x 400 shrinks to 640 x 320, which is 320 x 160 with 20 rows
// above.
INSTANTIATE_TEST_SUITE_P(
    Shapes, FitPicture,
    testing::Values(Fit{100, 100, medium, 60, 0, 200, 200}, // a square, bars left and right
                    Fit{800, 400, medium, 0, 20, 320, 160}, // wider than the display
                    Fit{1, 1, medium, 60, 0, 200, 200},     // one pixel made large
                    Fit{640, 400, high, 0, 0, 640, 200},    // the display's own shape
                    Fit{300, 400, high, 170, 0, 300, 200},  // a high pixel is twice as tall
                    Fit{400, 400, half_blocks_grid, 15, 0, 50, 50}));

// An exception to keeping the shape: with square pixels 640 x 200 would fill just 100 of the high
// grid's rows, each twice as tall. A picture of exactly the grid's size is taken as already made
// for it.
TEST(FitPicture, TakesAPictureOfTheGridsOwnSizePixelForPixel) {
    Picture picture = filled(640, 200, black);
    for (std::size_t at = 0; at < picture.rgb.size(); ++at) {
        // Steps of 7, wrapping at 256, make neighbouring bytes differ, so a shift by a byte, a
        // pixel or a row shows.
        picture.rgb[at] = static_cast<uint8_t>(at * 7);
    }
    EXPECT_EQ(fit_picture(picture, high).rgb, picture.rgb);
}

TEST(FitPicture, EachPixelIsTheMeanOfWhatItCovers) {
    Picture stripes = filled(640, 400, black); // a column of white, one of black, ...
    for (int y = 0; y < 400; ++y) {
        for (int x = 0; x < 640; x += 2) {
            std::fill_n(stripes.rgb.begin() + (y * 640 + x) * 3, 3, 0xFF);
        }
    }
    Picture fitted = fit_picture(stripes, medium);
    // A medium pixel covers 2 x 2 of the picture, two white and two black: 510 / 4 = 127.5,
    // rounded up to 0x80. The far corner is checked as well, in case the covered areas drift
    // across the picture.
    EXPECT_EQ(pixel(fitted, 0, 0), (Rgb{0x80, 0x80, 0x80}));
    EXPECT_EQ(pixel(fitted, 319, 199), (Rgb{0x80, 0x80, 0x80}));
}

// The order counts as much as the colours, since dither answers with positions in this list: in
// the 640 x 200 mode 1 stands for white, which is colour 15.
TEST(ShownColours, AreTheColoursTheDisplayHasAfterMod) {
    EXPECT_EQ(shown_colours(ScreenMode::graphics_320x200),
              (std::vector<Rgb>{pc_colours[0], pc_colours[11], pc_colours[13], pc_colours[15]}));
    EXPECT_EQ(shown_colours(ScreenMode::graphics_640x200),
              (std::vector<Rgb>{pc_colours[0], pc_colours[15]}));
    EXPECT_EQ(shown_colours(ScreenMode::text),
              std::vector<Rgb>(pc_colours.begin(), pc_colours.end()));
}

// Counts the picks of position 1, so it holds for the black and white palette alone, and `chosen`
// must not be empty.
double share_of_white(const std::vector<uint8_t>& chosen) {
    return static_cast<double>(std::count(chosen.begin(), chosen.end(), 1)) /
           static_cast<double>(chosen.size());
}

TEST(Dither, ShowsAMiddleGreyInBlackAndWhiteAsHalfOfEach) {
    Picture grey = filled(640, 200, {0x80, 0x80, 0x80});
    std::vector<Rgb> colours = shown_colours(ScreenMode::graphics_640x200);
    for (Dither how : {Dither::diffusion, Dither::ordered}) {
        EXPECT_NEAR(share_of_white(dither(grey, colours, how)), 0.5, 0.02) << static_cast<int>(how);
    }
    // Without dithering equal pixels get equal picks, so the whole picture is one colour. 0x80 is
    // so near the middle that either colour is accepted.
    double nearest = share_of_white(dither(grey, colours, Dither::none));
    EXPECT_TRUE(nearest == 0 || nearest == 1) << nearest;
}

TEST(Dither, KeepsToTheRule) {
    Picture noise = filled(80, 50, black);
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(5);
    for (uint8_t& part : noise.rgb) {
        part = static_cast<uint8_t>(random());
    }
    std::vector<Rgb> colours = shown_colours(ScreenMode::text);
    for (Dither how : {Dither::diffusion, Dither::ordered, Dither::none}) {
        std::vector<uint8_t> chosen = dither(noise, colours, how, half_blocks::rule());
        for (int y = 1; y < 50; y += 2) {
            for (int x = 0; x < 80; ++x) {
                int top = chosen[(y - 1) * 80 + x];
                int bottom = chosen[y * 80 + x];
                // A cell shows two stacked pixels, one as ink and one as paper, and the paper has
                // three bits. Two different colours therefore cannot both be 8 or more: 14 over 1
                // can be shown with 14 as ink, 14 over 9 cannot, and 14 over 14 needs no paper.
                ASSERT_TRUE(top < 8 || bottom < 8 || top == bottom)
                    << static_cast<int>(how) << " at " << x << ", " << y;
            }
        }
        // Never a blinking cell: the attribute's eighth bit stays clear.
        std::vector<uint8_t> memory = half_blocks::text_memory(chosen);
        // Attributes are the odd bytes, so half the offset is the cell's number.
        for (std::size_t at = 1; at < memory.size(); at += 2) {
            ASSERT_LT(memory[at], 0x80) << "cell " << at / 2;
        }
    }
}

struct TextCase {
    std::string name;
    std::string text;
    std::vector<std::string> rows; // the first rows' characters, trailing blanks left out
    // Empty when the text is expected to be accepted.
    std::string problem;
    std::vector<std::string> warnings;
};

std::ostream& operator<<(std::ostream& out, const TextCase& text) {
    return out << text.name;
}

class TextScreens : public testing::TestWithParam<TextCase> {};

// Takes every second byte, the characters, from the row's 160 bytes. In a row of blanks
// find_last_not_of gives npos, and adding 1 wraps to 0, so the result is empty.
std::string row_of(const std::vector<uint8_t>& memory, int row) {
    std::string characters;
    for (int column = 0; column < 80; ++column) {
        characters += static_cast<char>(memory[(row * 80 + column) * 2]);
    }
    return characters.substr(0, characters.find_last_not_of(' ') + 1);
}

TEST_P(TextScreens, AreTheLinesInTheCodePage) {
    const TextCase& text = GetParam();
    TextScreen screen = screen_of_text(text.text);
    EXPECT_EQ(screen.problem.value_or(""), text.problem);
    EXPECT_EQ(screen.warnings, text.warnings);
    // For a text that is refused, the message and the warnings are all there is to compare.
    if (!text.problem.empty()) {
        return;
    }
    // 80 * 25 cells of two bytes. It is asserted before row_of, which indexes without a check.
    ASSERT_EQ(screen.memory.size(), 4000U);
    for (std::size_t row = 0; row < text.rows.size(); ++row) {
        EXPECT_EQ(row_of(screen.memory, static_cast<int>(row)), text.rows[row]) << row;
    }
    EXPECT_EQ(screen.memory[1], 0x07); // light grey on black
}

std::string lines(int count) {
    std::string text;
    for (int line = 1; line <= count; ++line) {
        text += std::to_string(line) + "\n";
    }
    return text;
}

// Lengths and tab stops count characters, not UTF-8 bytes: the three characters before the second
// tab take five bytes and still get five blanks, up to column 8. Empty lines past the 25th are no
// problem, a 26th with text is. Warnings are compared in order, and the control character's comes
// first although it stands later in the line. Tests are named by index, because the case names
// have blanks and commas, which GoogleTest does not allow.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextScreens,
    testing::Values(
        TextCase{"box drawing",
                 "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90 \xC3\xA9",
                 {"\xDA\xC4\xBF \x82"},
                 "",
                 {}},
        TextCase{"byte order mark, CR LF", "\xEF\xBB\xBFone\r\ntwo\r\n", {"one", "two"}, "", {}},
        TextCase{"tabs to multiples of 8",
                 "a\tb\n\xC3\xA9t\xC3\xA9\tc",
                 {"a       b", "\x82t\x82     c"},
                 "",
                 {}},
        TextCase{"25 lines and empty ones after", lines(25) + "\n\n\n", {"1", "2"}, "", {}},
        TextCase{"26 lines", lines(26), {}, "it has 26 lines; a text screen has 25", {}},
        TextCase{"81 characters",
                 "ok\n" + std::string(81, 'x'),
                 {},
                 "line 2: it has 81 characters; a text screen has 80",
                 {}},
        TextCase{"80 characters", std::string(80, 'x'), {std::string(80, 'x')}, "", {}},
        TextCase{"what the code page lacks",
                 "5 \xE2\x82\xAC \x01",
                 {"5 ? ?"},
                 "",
                 {"line 1: the control character 1 is shown as ?",
                  "line 1: '\xE2\x82\xAC' is not in the PC's code page; shown as ?"}}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::to_string(info.index); });

} // namespace
} // namespace tovek
