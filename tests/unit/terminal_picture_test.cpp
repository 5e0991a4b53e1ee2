#include "frontends/terminal/terminal_picture.hpp"
#include "machine/pixel_layout.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace tovek {
namespace {

using terminal_picture::graphics_frame;
using terminal_picture::half_block_frame;
using terminal_picture::quarter_block_frame;
using terminal_picture::scaled_by_majority;

constexpr Rgb cyan = pc_colours[11];
constexpr Rgb magenta = pc_colours[13];
constexpr Rgb white = pc_colours[15];
constexpr Rgb black = pc_colours[0];
constexpr Rgb grey = pc_colours[8];

Picture picture_of(int width, int height, const std::vector<Rgb>& pixels) {
    Picture picture{width, height, {}};
    for (Rgb pixel : pixels) {
        picture.rgb.insert(picture.rgb.end(), {pixel.red, pixel.green, pixel.blue});
    }
    return picture;
}

Rgb only_pixel(const Picture& picture) {
    return {picture.rgb[0], picture.rgb[1], picture.rgb[2]};
}

struct MajorityCase {
    const char* what;
    std::vector<Rgb> block; // 2 x 2, row by row
    Rgb chosen;
};

// A block of the picture brought down to one pixel takes the colour most of it has: the
// PC's colours stay the PC's, where a mean of cyan and white would be a grey of neither.
TEST(ScaledByMajority, EachPixelTakesTheColourMostOfItsBlockHas) {
    const std::vector<MajorityCase> cases = {
        {"one colour", {cyan, cyan, cyan, cyan}, cyan},
        {"a star in the water", {cyan, white, cyan, cyan}, cyan},
        {"three colours, one twice", {magenta, cyan, white, cyan}, cyan},
        {"a tie goes to the first met", {white, cyan, cyan, white}, white},
        {"a tie the other way round", {cyan, white, white, cyan}, cyan},
        {"black and grey, mostly grey", {grey, grey, black, grey}, grey},
    };
    for (const MajorityCase& test : cases) {
        EXPECT_EQ(only_pixel(scaled_by_majority(picture_of(2, 2, test.block), 1, 1)), test.chosen)
            << test.what;
    }
}

TEST(ScaledByMajority, KeepsEveryPixelWhenTheSizeIsTheSameAndRepeatsThemWhenLarger) {
    Picture picture = picture_of(2, 1, {cyan, magenta});
    EXPECT_EQ(scaled_by_majority(picture, 2, 1).rgb, picture.rgb);
    Picture doubled = scaled_by_majority(picture, 4, 2);
    EXPECT_EQ(doubled.rgb,
              picture_of(4, 2, {cyan, cyan, magenta, magenta, cyan, cyan, magenta, magenta}).rgb);
}

TEST(HalfBlockFrame, GivesEachCellItsUpperAndLowerHalvesInTheirMajorityColours) {
    // Two cells of 2 x 4 pixels: cyan over magenta with a white star in each half; then
    // magenta all through.
    Picture picture =
        picture_of(4, 4,
                   {cyan, white, magenta, magenta, //
                    cyan, cyan, magenta, magenta,  //
                    magenta, magenta, magenta, magenta, white, magenta, magenta, magenta});
    Frame frame = half_block_frame(picture, 2, 1);
    ASSERT_EQ(frame.width, 2);
    ASSERT_EQ(frame.height, 1);
    EXPECT_EQ(frame.at(0, 0).glyph, "▀");
    EXPECT_EQ(frame.at(0, 0).style.foreground, cyan);
    EXPECT_EQ(frame.at(0, 0).style.background, magenta);
    EXPECT_EQ(frame.at(0, 1).glyph, " ");
    EXPECT_EQ(frame.at(0, 1).style.background, magenta);
    EXPECT_FALSE(frame.cursor.has_value());
}

// A graphics screen whose every text cell is striped: the upper half in one colour, the lower
// in another, so that the picture shows as "▀" wherever no character is drawn over it.
void stripe(Screen& screen) {
    ScreenMode mode = screen.mode();
    int cell_rows = mode == ScreenMode::graphics_640x480 ? 16 : 8;
    std::vector<uint8_t>& memory =
        mode == ScreenMode::graphics_640x480 ? screen.vga_memory() : screen.colour_memory();
    bool two_bits = mode == ScreenMode::graphics_320x200;
    for (int y = 0; y < pixel_layout::pixel_rows(mode); ++y) {
        bool upper = y % cell_rows < cell_rows / 2;
        uint8_t fill = two_bits ? (upper ? 0x55 : 0xAA) : (upper ? 0xFF : 0x00);
        std::size_t at = pixel_layout::row_offset(mode, y);
        std::fill(memory.begin() + at, memory.begin() + at + pixel_layout::row_bytes, fill);
    }
}

// The first `cells` glyphs of a frame row, joined.
std::string row_text(const Frame& frame, int row, int cells) {
    std::string text;
    for (int column = 0; column < cells; ++column) {
        text += frame.at(row, column).glyph;
    }
    return text;
}

// Without colours each quarter of a cell is lit or dark: white lit, black dark, and a grey
// a pattern of both that repeats, the same wherever the grey is.
TEST(QuarterBlockFrame, LightsTheQuartersByTheirPixelsBrightness) {
    // Four cells of 2 x 2 pixels: white with one black pixel at the lower right, black with
    // a white one at the upper right, white over black, black left of white.
    Picture picture = picture_of(8, 2,
                                 {white, white, black, white, white, white, black, white, //
                                  white, black, black, black, black, black, black, white});
    Frame frame = quarter_block_frame(picture, 4, 1, dither);
    EXPECT_EQ(row_text(frame, 0, 4), "▛▝▀▐");
    EXPECT_EQ(frame.at(0, 0).style.foreground, (Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(frame.at(0, 0).style.background, black);

    Frame shaded =
        quarter_block_frame(picture_of(32, 32, std::vector<Rgb>(32 * 32, grey)), 16, 16, dither);
    bool both = false;
    for (int row = 0; row < 12; ++row) {
        for (int column = 0; column < 12; ++column) {
            std::string_view glyph = shaded.at(row, column).glyph;
            both = both || (glyph != " " && glyph != "█");
            EXPECT_EQ(glyph, shaded.at(row + 4, column + 4).glyph) << row << ", " << column;
        }
    }
    EXPECT_TRUE(both) << row_text(shaded, 0, 16);
}

struct OverCase {
    const char* what;
    ScreenMode mode;
    std::function<void(Screen&)> write;
    std::string first_row; // its first twelve cells
    std::optional<CellPosition> cursor;
};

// Characters written in a graphics mode are drawn as characters where the picture still
// shows them; in 40 columns a run of words fills the first half of its span and paper the
// rest, so the words stay together.
TEST(GraphicsFrame, DrawsTheGridsCharactersOverTheHalfBlocks) {
    const std::vector<OverCase> cases = {
        {"640 x 200, a character a cell", ScreenMode::graphics_640x200,
         [](Screen& screen) { screen.print_text("Hi you"); }, "Hi you▀▀▀▀▀▀", std::nullopt},
        {"320 x 200, the words kept together", ScreenMode::graphics_320x200,
         [](Screen& screen) { screen.print_text("Hi you"); }, "Hi you      ", std::nullopt},
        {"320 x 200, after the text the picture again", ScreenMode::graphics_320x200,
         [](Screen& screen) { screen.print_text("ab"); }, "ab  ▀▀▀▀▀▀▀▀", std::nullopt},
        {"320 x 200, a word further on starts where its cell does", ScreenMode::graphics_320x200,
         [](Screen& screen) {
             screen.locate(1, 3);
             screen.print_text("ab");
         },
         "▀▀▀▀ab  ▀▀▀▀", std::nullopt},
        {"640 x 480, 30 rows and text in the first", ScreenMode::graphics_640x480,
         [](Screen& screen) { screen.print_text("Hi"); }, "Hi▀▀▀▀▀▀▀▀▀▀", std::nullopt},
        {"a picture loaded over the text hides it", ScreenMode::graphics_640x200,
         [](Screen& screen) {
             screen.print_text("Hi");
             stripe(screen);
         },
         "▀▀▀▀▀▀▀▀▀▀▀▀", std::nullopt},
        {"320 x 200, the typed-line cursor just after the typed word", ScreenMode::graphics_320x200,
         [](Screen& screen) {
             screen.print_text("Name? ");
             screen.begin_typed_line();
             screen.echo_character('A');
             screen.echo_character('n');
         },
         "Name? An    ", CellPosition{0, 8}},
        {"320 x 200, the cursor where nothing was written", ScreenMode::graphics_320x200,
         [](Screen& screen) {
             screen.locate(1, 4);
             screen.begin_typed_line();
         },
         "▀▀▀▀▀▀▀▀▀▀▀▀", CellPosition{0, 6}},
    };
    for (const OverCase& test : cases) {
        ScriptedHost host;
        Screen screen(Adapter::colour, host);
        screen.set_screen_mode(test.mode);
        stripe(screen);
        test.write(screen);
        Frame frame = graphics_frame(screen, render_display(screen));
        EXPECT_EQ(frame.width, 80) << test.what;
        EXPECT_EQ(frame.height, test.mode == ScreenMode::graphics_640x480 ? 30 : 25) << test.what;
        EXPECT_EQ(row_text(frame, 0, 12), test.first_row) << test.what;
        EXPECT_EQ(frame.cursor, test.cursor) << test.what;
    }
}

// The characters take the colours the picture gives them, and the rest of a 40-column span
// the paper, never the stripes under it.
TEST(GraphicsFrame, GivesTheCharactersTheirInkAndPaper) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(ScreenMode::graphics_320x200);
    stripe(screen);
    screen.set_colour(1, std::nullopt); // a blue background; palette 1 draws text in white
    screen.print_text("ab");
    Frame frame = graphics_frame(screen, render_display(screen));
    for (int column : {0, 1, 2, 3}) {
        EXPECT_EQ(frame.at(0, column).style.background, pc_colours[1]) << column;
    }
    EXPECT_EQ(frame.at(0, 0).style.foreground, white);
    EXPECT_EQ(frame.at(0, 4).style.foreground, cyan); // the stripes' colours 1 and 2
    EXPECT_EQ(frame.at(0, 4).style.background, magenta);
}

} // namespace
} // namespace tovek
