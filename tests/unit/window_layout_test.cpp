#include "frontends/window/window_end_bar.hpp"
#include "frontends/window/window_layout.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tovek {

// How gtest says what these are when a case fails.
void PrintTo(const Placement& place, std::ostream* out) {
    *out << "at " << place.x << "," << place.y << " size " << place.width << "x" << place.height
         << ", bar " << place.bar_height;
}

void PrintTo(const PixelSize& size, std::ostream* out) {
    *out << size.width << "x" << size.height;
}

void PrintTo(const PixelArea& area, std::ostream* out) {
    *out << area.width << "x" << area.height << "+" << area.x << "+" << area.y;
}

namespace {

struct PlacementCase {
    PixelSize drawable;
    PixelSize picture;
    int bar_rows;
    Placement placement;
};

// Whole factors where one of 2 or more fits, the largest fitting size of the picture's shape
// otherwise, centred, black around it; never shrunk. The end's bar is shown with the picture,
// at its scale, right under it.
TEST(WindowLayout, PlacesThePictureAtTheLargestSizeThatKeepsItSharp) {
    const std::vector<PlacementCase> cases = {
        {{1280, 800}, {640, 400}, 0, {0, 0, 1280, 800, 0}},
        {{1280, 960}, {640, 480}, 0, {0, 0, 1280, 960, 0}},
        // HiDPI: the drawable has twice the window's pixels.
        {{2560, 1600}, {640, 400}, 0, {0, 0, 2560, 1600, 0}},
        // Full screen on wide desktops: whole factors, however much room is left.
        {{1920, 1080}, {640, 400}, 0, {320, 140, 1280, 800, 0}},
        {{3840, 2160}, {640, 480}, 0, {640, 120, 2560, 1920, 0}},
        {{1919, 1200}, {640, 400}, 0, {319, 200, 1280, 800, 0}},
        // Full screen on a small laptop: no whole factor of 2 fits, so the picture fills the
        // height, its shape kept.
        {{1366, 768}, {640, 400}, 0, {68, 0, 1229, 768, 0}},
        {{1366, 768}, {640, 480}, 0, {171, 0, 1024, 768, 0}},
        // A window of the text's size showing the 480 rows.
        {{1280, 800}, {640, 480}, 0, {106, 0, 1067, 800, 0}},
        // An odd margin: the extra pixel right and below.
        {{1283, 803}, {640, 400}, 0, {1, 1, 1280, 800, 0}},
        // Smaller than the picture: its middle at its own size, cut at the edges.
        {{320, 200}, {640, 400}, 0, {-160, -100, 640, 400, 0}},
        {{639, 480}, {640, 400}, 0, {0, 40, 640, 400, 0}},
        // The bar: one row of characters (16 of the picture's rows) at the picture's scale.
        {{1280, 832}, {640, 400}, 16, {0, 0, 1280, 800, 32}},
        {{1600, 1200}, {640, 400}, 16, {160, 184, 1280, 800, 32}},
        {{1366, 768}, {640, 400}, 16, {92, 0, 1182, 738, 30}},
    };
    for (const PlacementCase& test : cases) {
        EXPECT_EQ(place_picture(test.drawable, test.picture, test.bar_rows), test.placement)
            << test.drawable.width << "x" << test.drawable.height << " showing "
            << test.picture.width << "x" << test.picture.height << " and " << test.bar_rows
            << " rows of bar";
    }
}

struct WindowSizeCase {
    PixelSize shown;
    std::optional<int> scale;
    PixelSize room;
    PixelSize size;
};

TEST(WindowLayout, SizesTheWindowForItsScaleOrTheLargestThatFits) {
    const std::vector<WindowSizeCase> cases = {
        // A window just opened: the largest that fits the desktop's work area.
        {{640, 400}, std::nullopt, {1600, 1200}, {1280, 800}},
        {{640, 400}, std::nullopt, {3840, 2100}, {3200, 2000}},
        {{640, 400}, std::nullopt, {1366, 768}, {1229, 768}},
        {{640, 400}, std::nullopt, {1366, 740}, {1184, 740}},
        // A window keeps its whole scale while the room allows.
        {{640, 480}, 2, {1600, 1200}, {1280, 960}},
        {{640, 400}, 3, {3840, 2100}, {1920, 1200}},
        {{640, 416}, 2, {1600, 1200}, {1280, 832}},
        {{640, 480}, 2, {1366, 740}, {987, 740}},
        {{640, 480}, 3, {3840, 1400}, {1280, 960}},
        // Never below the picture's own size, however small the room.
        {{640, 400}, 2, {600, 300}, {640, 400}},
    };
    for (const WindowSizeCase& test : cases) {
        EXPECT_EQ(window_size(test.shown, test.scale, test.room), test.size)
            << test.shown.width << "x" << test.shown.height << " at " << test.scale.value_or(0)
            << " in " << test.room.width << "x" << test.room.height;
    }
}

TEST(WindowLayout, TheScaleOfAWindowIsItsWholeFactorIfItHasOne) {
    EXPECT_EQ(whole_scale({1280, 800}, {640, 400}), 2);
    EXPECT_EQ(whole_scale({1920, 1200}, {640, 400}), 3);
    EXPECT_EQ(whole_scale({1920, 1200}, {640, 480}), 2);
    EXPECT_EQ(whole_scale({640, 400}, {640, 400}), 1);
    EXPECT_EQ(whole_scale({100, 100}, {640, 400}), 1);
    EXPECT_EQ(whole_scale({1279, 800}, {640, 400}), std::nullopt);
    EXPECT_EQ(whole_scale({1229, 768}, {640, 400}), std::nullopt);
    EXPECT_EQ(whole_scale({1280, 800}, {0, 0}), std::nullopt);
}

// A small laptop's work area above a 28-row panel, and a frame of a 20-row title bar, a border
// of 1 at the sides and 5 at the bottom.
TEST(WindowLayout, KeepsTheWindowsFrameInTheWorkArea) {
    const PixelArea area{0, 0, 1366, 740};
    const WindowFrame frame{20, 1, 5, 1};
    EXPECT_EQ(room_inside({1366, 740}, frame), (PixelSize{1364, 715}));
    EXPECT_EQ(window_size({640, 400}, std::nullopt, room_inside({1366, 740}, frame)),
              (PixelSize{1144, 715}));

    EXPECT_TRUE(frame_within(area, {1, 20, 1144, 715}, frame));
    EXPECT_TRUE(frame_within(area, {221, 20, 1144, 715}, frame));
    // The inside alone fits, the frame does not: past the panel, above the screen, at a side.
    EXPECT_FALSE(frame_within(area, {91, 14, 1184, 740}, frame));
    EXPECT_FALSE(frame_within(area, {91, 10, 1144, 715}, frame));
    EXPECT_FALSE(frame_within(area, {0, 20, 1144, 715}, frame));
    EXPECT_FALSE(frame_within(area, {222, 20, 1144, 715}, frame));

    EXPECT_EQ(centred_with_frame(area, {1144, 715}, frame), (PixelArea{111, 20, 1144, 715}));
    EXPECT_EQ(centred_with_frame({0, 0, 1366, 768}, {1229, 768}, frame),
              (PixelArea{68, 20, 1229, 768}));
    // A work area that does not start at the screen's corner: a panel at the top or left.
    EXPECT_EQ(centred_with_frame({60, 28, 1306, 740}, {640, 400}, frame),
              (PixelArea{393, 205, 640, 400}));
    // Without a window manager there is no frame.
    EXPECT_EQ(centred_with_frame(area, {1184, 740}, {}), (PixelArea{91, 0, 1184, 740}));
}

TEST(WindowEndBar, BreaksTheWordsIntoLinesThatFit) {
    const std::string words = "The run has ended: press any key to leave";
    EXPECT_EQ(end_bar_lines(words, 80), std::vector<std::string>{words});
    EXPECT_EQ(end_bar_lines(words, 20),
              (std::vector<std::string>{"The run has ended:", "press any key to", "leave"}));
    EXPECT_EQ(end_bar_lines("abcdefghij xyz", 4),
              (std::vector<std::string>{"abcd", "efgh", "ij", "xyz"}));
    EXPECT_EQ(end_bar_lines("a  b", 80), std::vector<std::string>{"a b"});
}

// Every character's shape a column at its left, so each drawn character is one dark column.
TEST(WindowEndBar, DrawsTheWordsCentredDarkOnLightGrey) {
    Glyphs glyphs;
    for (int character = 0; character < 256; ++character) {
        for (int row = 0; row < 16; ++row) {
            glyphs.tall_rows[character * 16 + row] = character == ' ' ? 0 : 0x80;
        }
    }
    auto dark_columns = [](const Picture& bar, int row) {
        std::vector<int> columns;
        for (int x = 0; x < bar.width; ++x) {
            const uint8_t* pixel = &bar.rgb[((row * 16 + 7) * bar.width + x) * 3];
            EXPECT_TRUE((pixel[0] == 0 || pixel[0] == 0xAA) && pixel[0] == pixel[1] &&
                        pixel[1] == pixel[2])
                << "at " << x;
            if (pixel[0] == 0) {
                columns.push_back(x);
            }
        }
        return columns;
    };
    // A character the PC has not got is left out.
    Picture bar = end_bar_picture("ab ☃c", glyphs, 640);
    ASSERT_EQ(bar.width, 640);
    ASSERT_EQ(bar.height, 16);
    EXPECT_EQ(dark_columns(bar, 0), (std::vector<int>{304, 312, 328}));

    Picture two_rows =
        end_bar_picture(std::string(60, 'x') + " " + std::string(30, 'y'), glyphs, 640);
    ASSERT_EQ(two_rows.height, 32);
    EXPECT_EQ(dark_columns(two_rows, 1).size(), 30u);
    EXPECT_EQ(dark_columns(two_rows, 1).front(), (640 - 30 * 8) / 2);
}

} // namespace
} // namespace tovek
