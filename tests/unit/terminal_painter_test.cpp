#include "frontends/terminal/terminal_painter.hpp"

#include "machine/code_page.hpp"

#include <gtest/gtest.h>

namespace tovek {
namespace {

constexpr TerminalSize roomy{30, 100};

Frame text_frame(std::string_view first_row) {
    Frame frame(80, 25);
    for (std::size_t column = 0; column < first_row.size(); ++column) {
        frame.at(0, static_cast<int>(column)).glyph =
            utf8_of(static_cast<uint8_t>(first_row[column]));
    }
    frame.cursor = CellPosition{1, 0};
    frame.status = "80×25 text";
    return frame;
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

TEST(TerminalPainter, DrawsTheWholeGridCentredOnceAndThenNothingUntilItChanges) {
    TerminalPainter painter(ColourDepth::direct);
    Frame frame = text_frame("HELLO");
    std::string first = painter.paint(frame, roomy);
    EXPECT_TRUE(contains(first, "\x1b[2J"));
    // Two rows above, ten columns left: the grid and the status line centred in 30 x 100.
    EXPECT_TRUE(contains(first, "\x1b[3;11H"));
    EXPECT_TRUE(contains(first, "HELLO"));
    EXPECT_TRUE(contains(first, "\x1b[28;11H\x1b[0m80×25 text"));
    EXPECT_TRUE(first.ends_with("\x1b[4;11H\x1b[?25h")); // the cursor where the screen has it
    EXPECT_EQ(painter.paint(frame, roomy), "");
}

TEST(TerminalPainter, WritesOnlyTheCellsThatChanged) {
    TerminalPainter painter(ColourDepth::direct);
    Frame frame = text_frame("HELLO");
    painter.paint(frame, roomy);

    // An echoed character where the cursor stands, in the colours already in force.
    frame.at(1, 0).glyph = "x";
    frame.cursor = CellPosition{1, 1};
    std::string echo = painter.paint(frame, roomy);
    EXPECT_TRUE(contains(echo, "x"));
    EXPECT_LE(echo.size(), 16u) << testing::PrintToString(echo);

    // One cell elsewhere in new colours: a move, a colour choice, the glyph, the move back.
    frame.at(10, 40) = Cell{"▒", attribute_style(0x1E, Adapter::colour)};
    std::string one_cell = painter.paint(frame, roomy);
    EXPECT_TRUE(contains(one_cell, "\x1b[13;51H"));
    EXPECT_TRUE(contains(one_cell, "▒"));
    EXPECT_FALSE(contains(one_cell, "HELLO"));
    EXPECT_LE(one_cell.size(), 72u) << testing::PrintToString(one_cell);

    frame.status = "The run has ended";
    std::string status = painter.paint(frame, roomy);
    EXPECT_TRUE(contains(status, "\x1b[28;11H\x1b[0mThe run has ended"));
    EXPECT_FALSE(contains(status, "▒"));
}

// Whatever the screen holds, the only control bytes written start our own sequences.
TEST(TerminalPainter, NeverPassesAScreenByteOnAsAControlCode) {
    TerminalPainter painter(ColourDepth::indexed256);
    Frame frame(80, 25);
    for (int character = 0; character < 256; ++character) {
        frame.at(character / 80, character % 80).glyph = utf8_of(static_cast<uint8_t>(character));
    }
    std::string out = painter.paint(frame, roomy);
    for (std::size_t at = 0; at < out.size(); ++at) {
        auto byte = static_cast<unsigned char>(out[at]);
        if (byte == 0x1b) {
            ASSERT_LT(at + 1, out.size());
            EXPECT_EQ(out[at + 1], '[') << "at " << at;
        } else {
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << "byte " << int(byte) << " at " << at;
        }
    }
}

TEST(TerminalPainter, ShowsANoticeWhileTheTerminalIsTooSmallAndRedrawsWhenItGrows) {
    TerminalPainter painter(ColourDepth::sixteen);
    Frame frame = text_frame("HELLO");
    std::string notice = painter.paint(frame, {25, 79});
    EXPECT_TRUE(contains(notice, "tovek needs 80×25"));
    EXPECT_TRUE(contains(notice, "this terminal is 79×25"));
    EXPECT_FALSE(contains(notice, "HELLO"));
    EXPECT_EQ(painter.paint(frame, {25, 79}), "");

    // Exactly 80 x 25: the grid fits, the status line has no row and is left out.
    std::string grown = painter.paint(frame, {25, 80});
    EXPECT_TRUE(contains(grown, "\x1b[1;1H"));
    EXPECT_TRUE(contains(grown, "HELLO"));
    EXPECT_FALSE(contains(grown, "80×25 text"));
}

TEST(TerminalPainter, StartsAfreshWhenTheModeOrTheTerminalChanges) {
    TerminalPainter painter(ColourDepth::direct);
    Frame frame = text_frame("HELLO");
    painter.paint(frame, roomy);
    painter.forget();
    EXPECT_TRUE(contains(painter.paint(frame, roomy), "HELLO"));

    Frame narrow(40, 25);
    narrow.at(0, 0).glyph = "A";
    std::string forty = painter.paint(narrow, roomy);
    EXPECT_TRUE(contains(forty, "\x1b[2J"));
    // 40 columns centred in 100.
    EXPECT_TRUE(contains(forty, "\x1b[3;31H\x1b[0;38;2;170;170;170;48;2;0;0;0mA"));
}

TEST(TerminalPainter, WithoutColoursHidesTextWrittenInTheBackgroundColour) {
    TerminalPainter painter(ColourDepth::none);
    Frame frame(80, 25);
    frame.at(0, 0) = Cell{"S", attribute_style(0x00, Adapter::colour)};
    frame.at(0, 1) = Cell{"V", attribute_style(0x70, Adapter::colour)};
    std::string out = painter.paint(frame, roomy);
    EXPECT_FALSE(contains(out, "S"));
    EXPECT_TRUE(contains(out, "\x1b[0;7mV"));
}

} // namespace
} // namespace tovek
