/*
 * Checks the colours render_display gives to single pixels of the picture it makes from a Screen,
 * in text and graphics modes and through both halves of a blink. A test sets up a Screen over a
 * ScriptedHost, puts bytes in its memory by load_screen_image or by writing through a memory
 * reference, renders, and samples the Picture with `pixel`. Mode and colour settings come before
 * the bytes, and the bytes before the rendering. The parameterised suites hold the tables of
 * attributes and palettes; the plain tests cover special cases of layout.
 */
#include "machine/render.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tovek {
namespace {

// The parts are int, not bytes, so that a failed comparison prints them as numbers instead of
// characters.
struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// GoogleTest finds this operator by the argument's namespace and uses it in failure messages:
// brown appears as (170, 85, 0).
std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// Three bytes a pixel, rows from the top without padding: (11, 8) in a picture 640 wide starts at
// byte (8 * 640 + 11) * 3 = 15393. Nothing checks the range, so x and y must lie inside the
// picture.
Rgb pixel(const Picture& picture, int x, int y) {
    std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

constexpr Rgb black{0, 0, 0};
constexpr Rgb blue{0, 0, 0xAA};
// Not an even mix of red and green: the green part is half as strong, which turns dark yellow into
// brown.
constexpr Rgb brown{0xAA, 0x55, 0};
constexpr Rgb grey{0xAA, 0xAA, 0xAA};
constexpr Rgb red{0xAA, 0, 0};
constexpr Rgb yellow{0xFF, 0xFF, 0x55};
constexpr Rgb white{0xFF, 0xFF, 0xFF};

// Cell 1 holds a full block (its ink), cell 2 a blank (its paper), both in `attribute`.
std::string two_cells(uint8_t attribute) {
    // Display memory order, the character before its attribute: 0x1E gives the bytes DB 1E 20 1E.
    // The casts are needed because 219, and attributes from 0x80 up, do not fit a signed char
    // inside braces.
    return std::string{static_cast<char>(219), static_cast<char>(attribute), ' ',
                       static_cast<char>(attribute)};
}

struct TextLook {
    Adapter adapter;
    uint8_t attribute;
    Rgb ink, paper;
};

class RenderText : public testing::TestWithParam<TextLook> {};

TEST_P(RenderText, AttributeColours) {
    const TextLook& look = GetParam();
    ScriptedHost host;
    Screen screen(look.adapter, host);
    screen.load_screen_image(look.adapter, two_cells(look.attribute));
    Picture picture = render_display(screen);
    // The size is asserted first, since `pixel` would read past the end of a smaller picture.
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, 400);
    // A cell is 8 by 16 pixels (640 / 80 by 400 / 25). Column 3 and row 8 lie well inside it, away
    // from its edges and from an underline; adding 8 gives the same spot in cell 2.
    EXPECT_EQ(pixel(picture, 3, 8), look.ink);
    EXPECT_EQ(pixel(picture, 8 + 3, 8), look.paper);
}

// On the colour adapter the low four bits are the ink and the next three the paper: 0xC7 is ink 7
// on paper 4, with the top bit for blinking. The monochrome adapter has no such split: 0x70 is
// reverse, and 0x88 stays hidden although its intensity and blink bits are set.
INSTANTIATE_TEST_SUITE_P(Attributes, RenderText,
                         testing::Values(TextLook{Adapter::colour, 0x1E, yellow, blue},
                                         TextLook{Adapter::colour, 0x06, brown, black},
                                         TextLook{Adapter::colour, 0xC7, grey,
                                                  red}, // blinking: shown steady
                                         TextLook{Adapter::mono, 0x07, grey, black},
                                         TextLook{Adapter::mono, 0x0F, white, black},
                                         TextLook{Adapter::mono, 0x70, black, grey},  // reverse
                                         TextLook{Adapter::mono, 0x00, black, black}, // hidden
                                         TextLook{Adapter::mono, 0x88, black, black}));

// The underline is looked for in the blank cell, where no ink of a character could be mistaken for
// it. Row 14 has it and row 13 does not, which fixes its upper edge.
TEST(RenderText, MonochromeUnderlineLiesUnderTheCell) {
    ScriptedHost host;
    Screen screen(Adapter::mono, host);
    screen.load_screen_image(Adapter::mono, two_cells(0x01));
    Picture picture = render_display(screen);
    EXPECT_EQ(pixel(picture, 8 + 3, 14), grey);
    EXPECT_EQ(pixel(picture, 8 + 3, 13), black);
}

TEST(RenderText, ColourAdapterDoesNotShowTheMonochromeMemory) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    // The bytes go to the other adapter's memory. If they were shown, this pixel would be yellow.
    screen.load_screen_image(Adapter::mono, two_cells(0x1E));
    EXPECT_EQ(pixel(render_display(screen), 3, 8), black);
}

TEST(RenderText, FortyColumnCellsAreSixteenPixelsWide) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    // Going through the 320 x 200 mode is what leaves the text mode with 40 columns. The image is
    // loaded after both changes, because a change of mode blanks the text.
    screen.set_screen_mode(ScreenMode::graphics_320x200);
    screen.set_screen_mode(ScreenMode::text);
    screen.load_screen_image(Adapter::colour, two_cells(0x0F));
    Picture picture = render_display(screen);
    // Columns 15 and 16 are the last of the block and the first of the blank: 640 / 40 = 16.
    EXPECT_EQ(pixel(picture, 15, 8), white);
    EXPECT_EQ(pixel(picture, 16, 8), black);
}

// The blink's two halves: a blinking character lit or showing its paper, the typed-line cursor
// an underline of the cell's ink in its bottom two pixel rows, and nothing blinks once the line
// is typed and no attribute blinks.
TEST(RenderBlink, BlinkingCharactersAndTheTypedLineCursor) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.load_screen_image(Adapter::colour, two_cells(0x9E)); // blinking yellow on blue
    EXPECT_TRUE(display_blinks(screen));
    EXPECT_EQ(pixel(render_display(screen, {.characters_lit = true}), 3, 8), yellow);
    // The block is still in memory, but in the dark half its ink is drawn in the paper's colour.
    EXPECT_EQ(pixel(render_display(screen, {.characters_lit = false}), 3, 8), blue);

    // Steady cells replace the blinking ones, so that from here on the cursor is all that could
    // make the display blink.
    screen.load_screen_image(Adapter::colour, two_cells(0x1E));
    EXPECT_FALSE(display_blinks(screen));
    // The cursor goes to the blank second cell, where yellow can come from nothing but the
    // underline.
    screen.locate(1, 2);
    screen.begin_typed_line();
    EXPECT_TRUE(display_blinks(screen));
    Picture lit = render_display(screen, {.cursor_lit = true});
    // Row 13 is the last above the cursor; 14 and 15 are the bottom two of the cell's 16 rows.
    for (auto [y, colour] : {std::pair{13, blue}, {14, yellow}, {15, yellow}}) {
        EXPECT_EQ(pixel(lit, 8 + 3, y), colour) << "pixel row " << y;
    }
    EXPECT_EQ(pixel(render_display(screen, {.cursor_lit = false}), 8 + 3, 15), blue);
    EXPECT_EQ(pixel(render_display(screen), 8 + 3, 15), blue) << "a still picture has no cursor";
    screen.finish_typed_line("");
    EXPECT_FALSE(display_blinks(screen));
    // Asking for a lit cursor has no effect when no line is being typed.
    EXPECT_EQ(pixel(render_display(screen, {.cursor_lit = true}), 8 + 3, 15), blue);
}

// One mode with its colour setting, one byte of its memory, and the two leftmost pixels expected
// from that byte.
struct GraphicsLook {
    ScreenMode mode;
    std::optional<int> first, second; // a colour setting, if any
    uint8_t byte;                     // written at offset 0: the first pixels of pixel row 0
    int width, height;
    Rgb first_pixel, second_pixel;
};

class RenderGraphics : public testing::TestWithParam<GraphicsLook> {};

TEST_P(RenderGraphics, PaletteAndProportions) {
    const GraphicsLook& look = GetParam();
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(look.mode);
    // Without a setting set_colour is not called at all, so those cases see the palette the mode
    // starts with. The byte then goes to the memory the mode draws in: the 640 x 480 mode has its
    // own, the others share the colour memory.
    if (look.first || look.second) {
        screen.set_colour(look.first, look.second);
    }
    (look.mode == ScreenMode::graphics_640x480 ? screen.vga_memory() : screen.colour_memory())[0] =
        look.byte;
    Picture picture = render_display(screen);
    ASSERT_EQ(picture.width, look.width);
    ASSERT_EQ(picture.height, look.height);
    // Picture pixels for each pixel of the mode: 320 x 200 is doubled both ways and 640 x 200 in
    // height, giving 640 x 400; 640 x 480 is taken as it is.
    int pixel_width = look.mode == ScreenMode::graphics_320x200 ? 2 : 1;
    int pixel_height = look.mode == ScreenMode::graphics_640x480 ? 1 : 2;
    for (int dy = 0; dy < pixel_height; ++dy) {
        EXPECT_EQ(pixel(picture, 0, dy), look.first_pixel);
        // The last column of the first pixel and the first of the second pin the width exactly:
        // columns 1 and 2 in the 320 x 200 mode.
        EXPECT_EQ(pixel(picture, pixel_width - 1, dy), look.first_pixel);
        EXPECT_EQ(pixel(picture, pixel_width, dy), look.second_pixel);
    }
}

constexpr Rgb light_cyan{0x55, 0xFF, 0xFF};
constexpr Rgb light_magenta{0xFF, 0x55, 0xFF};
constexpr Rgb light_green{0x55, 0xFF, 0x55};

// With the setting 1, 0 the pixel values 0 to 3 are blue, light green, light red and yellow: 0x3C
// starts 00 11, so blue and then yellow. The 640-wide modes are read here a bit a pixel from the
// top bit: 0x80 starts 1 0, 0x40 starts 0 1.
INSTANTIATE_TEST_SUITE_P(Modes, RenderGraphics,
                         testing::Values(
                             // Two bits a pixel: 01 10 11 00.
                             GraphicsLook{ScreenMode::graphics_320x200, std::nullopt, std::nullopt,
                                          0x6C, 640, 400, light_cyan, light_magenta},
                             GraphicsLook{ScreenMode::graphics_320x200, 1, 0, 0x6C, 640, 400,
                                          light_green, Rgb{0xFF, 0x55, 0x55}},
                             GraphicsLook{ScreenMode::graphics_320x200, 1, 0, 0x3C, 640, 400, blue,
                                          yellow},
                             GraphicsLook{ScreenMode::graphics_320x200, std::nullopt, std::nullopt,
                                          0xFF, 640, 400, white, white},
                             GraphicsLook{ScreenMode::graphics_640x200, std::nullopt, std::nullopt,
                                          0x80, 640, 400, white, black},
                             GraphicsLook{ScreenMode::graphics_640x480, std::nullopt, std::nullopt,
                                          0x40, 640, 480, black, white}));

TEST(RenderGraphics, OddPixelRowsComeFromTheSecondBank) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(ScreenMode::graphics_640x200);
    screen.colour_memory()[8192] = 0xFF; // pixel row 1
    Picture picture = render_display(screen);
    // Pixel row 1 fills picture rows 2 and 3. Rows 1 and 4 belong to pixel rows 0 and 2, whose
    // bytes are in the first bank and were not written.
    EXPECT_EQ(pixel(picture, 0, 1), black);
    EXPECT_EQ(pixel(picture, 0, 2), white);
    EXPECT_EQ(pixel(picture, 0, 3), white);
    EXPECT_EQ(pixel(picture, 0, 4), black);
}

} // namespace
} // namespace tovek
