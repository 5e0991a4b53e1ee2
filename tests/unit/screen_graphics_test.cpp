/*
 * Drives a Screen directly and checks what its graphics modes do to the cursor, colours,
 * characters and raw pixel memory. Each test makes a host, then a Screen on it, switches mode,
 * prints or sets colours, and reads the result back through the character cells or the memory
 * vectors. Refused calls are seen as Failure numbers through error_of. The host is declared before
 * the Screen because the Screen calls back into it, for example on a clear.
 */
#include "machine/failure.hpp"
#include "machine/pixel_layout.hpp"
#include "machine/screen.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovek {
namespace {

// Every pixel of this character is lit, so the bytes expected in pixel memory do not depend on the
// details of a font.
constexpr char full_block = static_cast<char>(219);

// Counts the clears the Screen reports to its host. Tests set clears back to 0 just before the
// call they examine, so that clears from the setup do not count.
class ClearCounter : public ScriptedHost {
  public:
    void on_clear() override { ++clears; }
    int clears = 0;
};

// Turns a thrown Failure into its number, with 0 for an action that succeeds, so both outcomes can
// be compared in one EXPECT_EQ. Other exceptions pass through and fail the test.
int error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

struct ModeSwitch {
    ScreenMode mode;
    int width;
};

class ScreenModeSwitch : public testing::TestWithParam<ModeSwitch> {};

TEST_P(ScreenModeSwitch, ClearsResetsColoursAndHomesTheCursor) {
    ClearCounter host;
    Screen screen(Adapter::colour, host);
    // Colours, cursor and one cell are all moved off their starting values first; otherwise a mode
    // switch that reset nothing would pass too.
    screen.set_colour(14, 1);
    screen.locate(5, 7);
    screen.print_text("x");
    host.clears = 0;
    screen.set_screen_mode(GetParam().mode);
    EXPECT_EQ(host.clears, 1);
    EXPECT_EQ(screen.width(), GetParam().width);
    EXPECT_EQ(screen.foreground(), 7);
    EXPECT_EQ(screen.background(), 0);
    EXPECT_EQ(screen.cursor_row(), 1);
    EXPECT_EQ(screen.cursor_column(), 1);
    EXPECT_EQ(screen.character_at(5, 7), ' ');
}

INSTANTIATE_TEST_SUITE_P(Modes, ScreenModeSwitch,
                         testing::Values(ModeSwitch{ScreenMode::graphics_320x200, 40},
                                         ModeSwitch{ScreenMode::graphics_640x200, 80},
                                         ModeSwitch{ScreenMode::graphics_640x480, 80}));

TEST(ScreenMode, TheModeInUseChangesNothing) {
    ClearCounter host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(ScreenMode::graphics_640x200);
    screen.locate(3, 4);
    screen.print_text("kept");
    host.clears = 0;
    screen.set_screen_mode(ScreenMode::graphics_640x200);
    EXPECT_EQ(host.clears, 0);
    EXPECT_EQ(screen.character_at(3, 4), 'k');
    // The four letters start at column 4 and fill columns 4 to 7, which leaves the cursor at 8.
    EXPECT_EQ(screen.cursor_column(), 8);
}

TEST(ScreenMode, TextAfterTheFortyColumnModeKeepsFortyColumns) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(ScreenMode::graphics_320x200);
    screen.set_screen_mode(ScreenMode::text);
    EXPECT_EQ(screen.width(), 40);
    // Column 41 would be valid on an 80-column screen, so the refusal shows that locate goes by
    // the width kept from the graphics mode.
    EXPECT_EQ(error_of([&] { screen.locate(1, 41); }), error::illegal_function_call);
}

TEST(ScreenMode, MonochromeAdapterHasOnlyItsTextMode) {
    ScriptedHost host;
    Screen screen(Adapter::mono, host);
    for (ScreenMode mode : {ScreenMode::graphics_320x200, ScreenMode::graphics_640x200,
                            ScreenMode::graphics_640x480}) {
        EXPECT_EQ(error_of([&] { screen.set_screen_mode(mode); }), error::illegal_function_call)
            << "mode " << static_cast<int>(mode);
    }
    EXPECT_EQ(error_of([&] { screen.set_screen_mode(ScreenMode::text); }), 0);
}

// Where a character's pixel rows lie, read straight from the bytes.
struct CellBytes {
    ScreenMode mode;
    int row, column;
    std::vector<std::size_t> lit_offsets; // first bytes of the glyph's top pixel rows
    int bytes_per_row;
    // A pointer to the member function that returns the memory, so one test body can read either
    // colour_memory or vga_memory, as the mode needs.
    const std::vector<uint8_t>& (Screen::*memory)() const;
};

class ScreenGraphicsText : public testing::TestWithParam<CellBytes> {};

TEST_P(ScreenGraphicsText, DrawsTheGlyphIntoPixelMemory) {
    const CellBytes& cell = GetParam();
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(cell.mode);
    screen.locate(cell.row, cell.column);
    screen.print_text(std::string(1, full_block));
    const std::vector<uint8_t>& memory = (screen.*cell.memory)();
    for (std::size_t offset : cell.lit_offsets) {
        for (int byte = 0; byte < cell.bytes_per_row; ++byte) {
            EXPECT_EQ(memory[offset + byte], 0xFF) << "offset " << offset + byte;
        }
        // The next byte belongs to the neighbouring cell, which is still empty; a glyph drawn too
        // wide would light it.
        EXPECT_EQ(memory[offset + cell.bytes_per_row], 0) << "right of the cell";
    }
    EXPECT_EQ(screen.character_at(cell.row, cell.column), 219);
}

// An offset is the start of the pixel row plus (column - 1) times the bytes a cell takes in a row:
// column 3 at one byte and column 2 at two bytes both give + 2. In the two 200-row modes even
// pixel rows start at 0 and odd ones at 8192, each half holding row y at y / 2 * 80.
INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenGraphicsText,
    testing::Values(
        // 640 x 200: pixel rows 8, 9, 10 of text row 2 lie at 320, 8192 + 320 and 400.
        CellBytes{ScreenMode::graphics_640x200,
                  2,
                  3,
                  {4 * 80 + 2, 8192 + 4 * 80 + 2, 5 * 80 + 2},
                  1,
                  &Screen::colour_memory},
        // 320 x 200: two bytes a cell, colour 3 in every pixel.
        CellBytes{ScreenMode::graphics_320x200,
                  1,
                  2,
                  {0 + 2, 8192 + 2, 80 + 2},
                  2,
                  &Screen::colour_memory},
        // 640 x 480: rows in order, 16 of them a text row.
        CellBytes{ScreenMode::graphics_640x480,
                  2,
                  1,
                  {16 * 80, 17 * 80, 31 * 80},
                  1,
                  &Screen::vga_memory}));

TEST(ScreenGraphicsText, ScrollingMovesThePixelRows) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(ScreenMode::graphics_640x200);
    screen.locate(25, 1);
    screen.print_text(std::string(1, full_block));
    // Row 25 is the last, so ending the line there scrolls the screen up by one text row, which is
    // eight pixel rows.
    screen.print_line_end();
    const auto& memory = screen.colour_memory();
    for (int y = 0; y < 200; ++y) {
        // The block was drawn in pixel rows 192 to 199 and must now fill 184 to 191. Checking all
        // 200 rows also catches pixels left behind or moved within only one half of the
        // interleaved memory.
        bool in_row_24 = y >= 23 * 8 && y < 24 * 8;
        EXPECT_EQ(pixel_layout::pixel_at(memory, ScreenMode::graphics_640x200, 0, y),
                  in_row_24 ? 1 : 0)
            << "pixel row " << y;
    }
    EXPECT_EQ(screen.character_at(24, 1), 219);
    EXPECT_EQ(screen.character_at(25, 1), ' ');
}

// One call of set_colour and the error number it must give, 0 for none. nullopt stands for an
// argument left out.
struct ColourSetting {
    ScreenMode mode;
    std::optional<int> first, second;
    int error;
};

class ScreenGraphicsColour : public testing::TestWithParam<ColourSetting> {};

TEST_P(ScreenGraphicsColour, RangesByMode) {
    const ColourSetting& setting = GetParam();
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(setting.mode);
    EXPECT_EQ(error_of([&] { screen.set_colour(setting.first, setting.second); }), setting.error);
}

// Ranges are tried at their edges: 320 x 200 takes 15 and 255 but refuses 16 and 256, and 640 x
// 480 takes 31 and 15 but refuses a second value of 16. In 640 x 200 either argument alone is
// refused, and only a call with neither passes.
INSTANTIATE_TEST_SUITE_P(
    Settings, ScreenGraphicsColour,
    testing::Values(
        ColourSetting{ScreenMode::graphics_640x200, 7, std::nullopt, error::illegal_function_call},
        ColourSetting{ScreenMode::graphics_640x200, std::nullopt, 0, error::illegal_function_call},
        ColourSetting{ScreenMode::graphics_640x200, std::nullopt, std::nullopt, 0},
        ColourSetting{ScreenMode::graphics_320x200, 15, 255, 0},
        ColourSetting{ScreenMode::graphics_320x200, 16, std::nullopt, error::illegal_function_call},
        ColourSetting{ScreenMode::graphics_320x200, std::nullopt, 256,
                      error::illegal_function_call},
        ColourSetting{ScreenMode::graphics_640x480, 31, 15, 0},
        ColourSetting{ScreenMode::graphics_640x480, std::nullopt, 16,
                      error::illegal_function_call}));

TEST(ScreenGraphicsColour, MediumResolutionTakesBackgroundAndPalette) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(ScreenMode::graphics_320x200);
    EXPECT_EQ(screen.graphics_background(), 0);
    EXPECT_EQ(screen.palette(), 1);
    screen.set_colour(7, 0); // what the pager leaves behind
    EXPECT_EQ(screen.graphics_background(), 7);
    EXPECT_EQ(screen.palette(), 0);
    // The palette is not stored as given: 9 is accepted and selects palette 1. The foreground
    // remains the 7 that a mode switch sets.
    screen.set_colour(std::nullopt, 9);
    EXPECT_EQ(screen.palette(), 1);
    EXPECT_EQ(screen.foreground(), 7);
}

// Black on light grey in the two-colour 640 x 480 mode: dark text on lit cells.
TEST(ScreenGraphicsColour, HighResolutionBarIsDrawnInverse) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(ScreenMode::graphics_640x480);
    screen.set_colour(0, 7);
    screen.print_text(std::string(1, full_block) + " ");
    const auto& memory = screen.vga_memory();
    // The block's pixels take foreground 0 and come out dark, while the space is all background 7
    // and comes out lit.
    EXPECT_EQ(memory[0], 0x00);
    EXPECT_EQ(memory[1], 0xFF);
    screen.clear_screen();
    // Byte 479 * 80 + 79 = 38399 is the last of 480 rows of 80 bytes. The reference taken before
    // the clear is read again here, so it must still refer to the screen's live memory.
    EXPECT_EQ(memory[479 * 80 + 79], 0xFF) << "a clear fills all 480 rows";
}

TEST(ScreenImage, LoadsFromOffsetZeroAndDropsWhatDoesNotFit) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    std::string image(5000, 'M');
    uint64_t before = screen.generation();
    screen.load_screen_image(Adapter::mono, image);
    EXPECT_EQ(screen.mono_memory().front(), 'M');
    EXPECT_EQ(screen.mono_memory().back(), 'M');
    // The longer image fills the memory to its last byte, but must not make it grow.
    EXPECT_EQ(screen.mono_memory().size(), Screen::mono_memory_size);
    EXPECT_GT(screen.generation(), before);
    EXPECT_EQ(screen.character_at(1, 1), ' ') << "the colour adapter shows its own memory";
    screen.load_screen_image(Adapter::colour, "AB");
    // Image bytes go in pairs, the character first and then its attribute, so "AB" sets one cell
    // and leaves the next as it was.
    EXPECT_EQ(screen.character_at(1, 1), 'A');
    EXPECT_EQ(screen.attribute_at(1, 1), 'B');
    EXPECT_EQ(screen.character_at(1, 2), ' ');
}

} // namespace
} // namespace tovek
