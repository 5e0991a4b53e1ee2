/*
 * Drives a Screen through its printing, tabbing, cursor and colour calls and checks what comes out
 * at two ends: the host, which hears of text and row moves as they happen, and the screen's own
 * cells, attributes and cursor. Tests of the transcript pass a Recorder as host and compare its
 * string; the others pass a plain ScriptedHost and read the screen back. Screens are built afresh
 * for each case, so no cursor or pending wrap carries over from one to the next.
 */
#include "machine/failure.hpp"
#include "machine/screen.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tovek {
namespace {

// Writes the transcript as the headless interface does, with "|" for a clear.
class Recorder : public ScriptedHost {
  public:
    void on_text(std::string_view written) override { text += written; }
    void on_row_advance() override { text += '\n'; }
    void on_clear() override { text += '|'; }
    void on_typed_line(std::string_view line) override { text += line; }
    std::string text;
};

struct Position {
    int row, column;
};

// The transcript shows a move to a fresh row as a newline, but a wrap inside a long text leaves no
// mark in it. 100 x's from column 1 give a single newline before them although the cursor ends on
// row 3, so only the position in "after" reveals the wrap.
struct Printing {
    const char* what;
    int start_column; // where the cursor stands first (row 1)
    int length;       // of a text of x's
    std::string transcript;
    Position after;
    int width = 80; // 40: the 320 x 200 mode's rows of text
};

class PrintTextTest : public testing::TestWithParam<Printing> {};

TEST_P(PrintTextTest, FreshRowWrapAndCursor) {
    const Printing& p = GetParam();
    Recorder recorder;
    Screen screen(Adapter::colour, recorder);
    if (p.width == 40) {
        screen.set_screen_mode(ScreenMode::graphics_320x200);
        // Whatever the mode change reported to the host is dropped, so that the transcript holds
        // the print alone.
        recorder.text.clear();
    }
    screen.locate(1, p.start_column);
    screen.print_text(std::string(p.length, 'x'));
    EXPECT_EQ(recorder.text, p.transcript) << p.what;
    EXPECT_EQ(screen.cursor_row(), p.after.row) << p.what;
    EXPECT_EQ(screen.cursor_column(), p.after.column) << p.what;
}

// A text fits when start column + length - 1 is at most the width: 71 + 10 - 1 = 80 stays, 72 + 10
// - 1 = 81 moves to a fresh row. A row filled to its end leaves the cursor on its last column, not
// on the next row. Of 100 characters begun on row 2, 80 fill it and 20 go to row 3, which leaves
// the cursor at column 21.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrintTextTest,
    testing::Values(
        Printing{"fits on the row", 71, 10, std::string(10, 'x'), {1, 80}},
        Printing{"one too long: fresh row first", 72, 10, "\n" + std::string(10, 'x'), {2, 11}},
        Printing{"exactly the row at column 1: no move, the wrap pending",
                 1,
                 80,
                 std::string(80, 'x'),
                 {1, 80}},
        Printing{"one longer than the row at column 1: fresh row, then wrap",
                 1,
                 81,
                 "\n" + std::string(81, 'x'),
                 {3, 2}},
        Printing{"longer than the row at column 1: fresh row, then wrap",
                 1,
                 100,
                 "\n" + std::string(100, 'x'),
                 {3, 21}},
        Printing{"longer than the row elsewhere: fresh row, then wrap",
                 5,
                 100,
                 "\n" + std::string(100, 'x'),
                 {3, 21}},
        Printing{"40 columns: fits exactly at column 1", 1, 40, std::string(40, 'x'), {1, 40}, 40},
        Printing{"40 columns: 50 at column 1 starts on the next row",
                 1,
                 50,
                 "\n" + std::string(50, 'x'),
                 {3, 11},
                 40}));

// A row left pending by a text that filled it is the fresh row of the next text: one move.
TEST(PrintText, FullRowThenTextMovesOneRowOnly) {
    // The a's leave the cursor on row 1 with the wrap pending. The b's do not fit either, but must
    // not add a second move: they fill row 2 and put 20 on row 3. Were both moves made, row 2
    // would be empty and the cursor would end on row 4.
    Recorder recorder;
    Screen screen(Adapter::colour, recorder);
    screen.print_text(std::string(80, 'a'));
    screen.print_text(std::string(100, 'b'));
    EXPECT_EQ(recorder.text, std::string(80, 'a') + "\n" + std::string(100, 'b'));
    EXPECT_EQ(screen.character_at(2, 1), 'b');
    EXPECT_EQ(screen.character_at(3, 20), 'b');
    EXPECT_EQ(screen.cursor_row(), 3);
}

// The row it would have started on scrolls up as it was.
TEST(PrintText, LongTextOnTheBottomRowScrollsFirst) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.locate(25, 1);
    screen.print_text("m");
    screen.locate(25, 1);
    screen.print_text(std::string(100, 'x'));
    // Two scrolls happen, one for the fresh row and one for the wrap, so "m" climbs from row 25 to
    // 23. The first 80 x's end up on row 24 and the other 20 on row 25, blank from column 21.
    EXPECT_EQ(screen.character_at(23, 1), 'm');
    EXPECT_EQ(screen.character_at(24, 80), 'x');
    EXPECT_EQ(screen.character_at(25, 20), 'x');
    EXPECT_EQ(screen.character_at(25, 21), ' ');
}

// The line end uses up the pending wrap instead of adding to it, so "b" lands on row 2 and not on
// row 3.
TEST(PrintText, FullRowThenLineEndMovesOneRowOnly) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.print_text(std::string(80, 'a'));
    screen.print_line_end();
    screen.print_text("b");
    EXPECT_EQ(screen.character_at(1, 80), 'a');
    EXPECT_EQ(screen.character_at(2, 1), 'b');
}

// The 25th line end is the one that scrolls: "A" leaves the top, "Y", the 25th letter, moves up to
// row 24, and the cursor stays on a blank row 25.
TEST(PrintText, WritingPastTheBottomRowScrolls) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    for (int row = 1; row <= 25; ++row) {
        screen.print_text(std::string(1, static_cast<char>('A' + row - 1)));
        screen.print_line_end();
    }
    EXPECT_EQ(screen.character_at(1, 1), 'B');
    EXPECT_EQ(screen.character_at(24, 1), 'Y');
    EXPECT_EQ(screen.character_at(25, 1), ' ');
    EXPECT_EQ(screen.cursor_row(), 25);
}

// A number that is not negative has a blank where the minus would stand. The two blanks before the
// 0 are thus the trailing one of -32768 and the sign position of 0.
TEST(PrintNumber, SignPositionDigitsAndTrailingBlank) {
    Recorder recorder;
    Screen screen(Adapter::colour, recorder);
    screen.print_number(7);
    screen.print_number(-32768);
    screen.print_number(0);
    EXPECT_EQ(recorder.text, " 7 -32768  0 ");
}

// Both blanks count towards the fit: " 123 " is five characters, so from column 76 it ends at 80,
// and from 77 it would need column 81.
TEST(PrintNumber, FreshRowWhenItsTextDoesNotFit) {
    for (auto [column, transcript] : {std::pair{76, " 123 "}, {77, "\n 123 "}}) {
        Recorder recorder;
        Screen screen(Adapter::colour, recorder);
        screen.locate(1, column);
        screen.print_number(123);
        EXPECT_EQ(recorder.text, transcript) << "from column " << column;
    }
}

struct Tab {
    int cursor_column;
    int target;
    std::string transcript;
    int column_after;
};

class TabToTest : public testing::TestWithParam<Tab> {};

TEST_P(TabToTest, MovesWithBlanks) {
    const Tab& t = GetParam();
    Recorder recorder;
    Screen screen(Adapter::colour, recorder);
    screen.locate(1, t.cursor_column);
    screen.tab_to(t.target);
    EXPECT_EQ(recorder.text, t.transcript);
    EXPECT_EQ(screen.cursor_column(), t.column_after);
}

// A target left of the cursor is reached on the next row, and a target equal to the cursor's
// column writes nothing. Column 110 on an 80 column row becomes 110 - 80 = 30, reached from column
// 1 with 29 blanks.
INSTANTIATE_TEST_SUITE_P(Cases, TabToTest,
                         testing::Values(Tab{1, 30, std::string(29, ' '), 30},
                                         Tab{35, 30, "\n" + std::string(29, ' '), 30},
                                         Tab{30, 30, "", 30},
                                         Tab{1, 110, std::string(29, ' '), 30}, // modulo width
                                         Tab{5, 1, "\n", 1}));

TEST(Locate, OutOfRangeIsErrorFive) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
        try {
            screen.locate(row, column);
            ADD_FAILURE() << row << "," << column;
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), error::illegal_function_call);
        }
    }
    // An absent coordinate keeps its present value: the column 12 set here outlasts the next call,
    // which gives only a row.
    screen.locate(std::nullopt, 12);
    screen.locate(25, std::nullopt);
    EXPECT_EQ(screen.cursor_row(), 25);
    EXPECT_EQ(screen.cursor_column(), 12);
}

TEST(SetColour, RangesAndAttribute) {
    ScriptedHost host;
    Screen screen(Adapter::colour, host);
    screen.set_colour(31, 15); // blinking white; background 15 shows as 7
    screen.print_text("a");
    // Foreground 31 is 16 + 15: the 16 becomes the blink bit 0x80 and the 15 the low four bits.
    // Background keeps three bits, 15 becoming 7, or 0x70.
    EXPECT_EQ(screen.attribute_at(1, 1), 0x80 | 0x70 | 0x0F);
    for (auto [fg, bg] : {std::pair{32, 0}, {0, 16}, {-1, 0}}) {
        EXPECT_THROW(screen.set_colour(fg, bg), Failure);
    }
}

} // namespace
} // namespace tovek
