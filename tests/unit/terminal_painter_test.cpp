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
    frame.status = {"80×25 text"};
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

    frame.status = {"The run has ended"};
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
    EXPECT_TRUE(contains(notice, "tovek needs 80×20"));
    EXPECT_TRUE(contains(notice, "this terminal is 79×25"));
    EXPECT_FALSE(contains(notice, "HELLO"));
    EXPECT_EQ(painter.paint(frame, {25, 79}), "");
    EXPECT_TRUE(contains(painter.paint(frame, {19, 80}), "this terminal is 80×19"));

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

// What a terminal shows after the painter's bytes: the characters at each place, and the
// title. It knows only what the painter writes: moves, clears, styles, titles and text.
class ShownTerminal {
  public:
    explicit ShownTerminal(TerminalSize size)
        : size_(size), rows_(size.rows, std::vector<std::string>(size.columns, " ")) {}

    void take(std::string_view bytes) {
        for (std::size_t at = 0; at < bytes.size();) {
            if (bytes.substr(at).starts_with("\x1b]2;")) {
                std::size_t end = bytes.find('\a', at);
                title_ = std::string(bytes.substr(at + 4, end - at - 4));
                at = end + 1;
            } else if (bytes[at] == '\x1b') {
                at = control(bytes, at);
            } else {
                std::size_t length = 1;
                while (at + length < bytes.size() &&
                       (static_cast<unsigned char>(bytes[at + length]) & 0xC0) == 0x80) {
                    ++length;
                }
                rows_[row_][column_] = std::string(bytes.substr(at, length));
                column_ = std::min(column_ + 1, size_.columns - 1);
                at += length;
            }
        }
    }
    // Row `row` (from 1), trailing blanks left out.
    std::string row(int row) const {
        std::string text;
        for (const std::string& glyph : rows_[row - 1]) {
            text += glyph;
        }
        return text.substr(0, text.find_last_not_of(' ') + 1);
    }
    const std::string& title() const { return title_; }
    CellPosition cursor() const { return {row_, column_}; }

  private:
    std::size_t control(std::string_view bytes, std::size_t at) {
        std::size_t end = at + 2;
        while (!(bytes[end] >= 0x40 && bytes[end] <= 0x7E)) {
            ++end;
        }
        std::string_view parameters = bytes.substr(at + 2, end - at - 2);
        if (bytes[end] == 'H') {
            std::size_t semicolon = parameters.find(';');
            row_ = std::stoi(std::string(parameters.substr(0, semicolon))) - 1;
            column_ = std::stoi(std::string(parameters.substr(semicolon + 1))) - 1;
        } else if (bytes[end] == 'J') {
            for (auto& row : rows_) {
                std::fill(row.begin(), row.end(), " ");
            }
        }
        return end + 1;
    }

    TerminalSize size_;
    std::vector<std::vector<std::string>> rows_;
    int row_ = 0;
    int column_ = 0;
    std::string title_;
};

// Each row says which it is: "row 1" to "row 25".
Frame labelled_rows() {
    Frame frame(80, 25);
    for (int row = 0; row < 25; ++row) {
        std::string label = "row " + std::to_string(row + 1);
        for (std::size_t column = 0; column < label.size(); ++column) {
            frame.at(row, static_cast<int>(column)).glyph =
                utf8_of(static_cast<uint8_t>(label[column]));
        }
    }
    frame.status = {"80×25 text · Ctrl-C ends the run"};
    return frame;
}

struct FollowStep {
    int focus_row; // from 1
    int first_shown;
    std::string title;
};

struct FewerRows {
    int rows;
    std::vector<FollowStep> steps;
};

// A terminal with fewer rows than the grid (one short, or a console of 20) shows the rows that
// fit, moved only as far as the row being written needs, and its title says which.
TEST(TerminalPainter, FewerRowsShowTheRowsAroundTheFocusAndSayWhich) {
    const std::string status = " · 80×25 text · Ctrl-C ends the run";
    const std::vector<FewerRows> cases = {
        {24,
         {{1, 1, "tovek: rows 1–24 of 25" + status},
          {24, 1, "tovek: rows 1–24 of 25" + status},
          {25, 2, "tovek: rows 2–25 of 25" + status},
          {10, 2, "tovek: rows 2–25 of 25" + status},
          {2, 2, "tovek: rows 2–25 of 25" + status},
          {1, 1, "tovek: rows 1–24 of 25" + status}}},
        {20,
         {{1, 1, "tovek: rows 1–20 of 25" + status},
          {21, 2, "tovek: rows 2–21 of 25" + status},
          {25, 6, "tovek: rows 6–25 of 25" + status},
          {6, 6, "tovek: rows 6–25 of 25" + status},
          {3, 3, "tovek: rows 3–22 of 25" + status}}},
    };
    Frame frame = labelled_rows();
    for (const FewerRows& fewer : cases) {
        TerminalSize size{fewer.rows, 80};
        TerminalPainter painter(ColourDepth::direct, true);
        ShownTerminal terminal(size);
        for (const FollowStep& step : fewer.steps) {
            frame.focus_row = step.focus_row - 1;
            frame.cursor = CellPosition{step.focus_row - 1, 10};
            std::string bytes = painter.paint(frame, size);
            terminal.take(bytes);
            std::string at =
                std::to_string(fewer.rows) + " rows, focus " + std::to_string(step.focus_row);
            EXPECT_FALSE(painter.shows_notice()) << at;
            EXPECT_EQ(terminal.row(1), "row " + std::to_string(step.first_shown)) << at;
            EXPECT_EQ(terminal.row(fewer.rows),
                      "row " + std::to_string(step.first_shown + fewer.rows - 1))
                << at;
            EXPECT_EQ(terminal.title(), step.title) << at;
            // The cursor on its row, wherever the rows shown start.
            EXPECT_EQ(terminal.cursor(), (CellPosition{step.focus_row - step.first_shown, 10}))
                << at;
        }
    }
    TerminalPainter painter(ColourDepth::direct, true);
    painter.paint(frame, {24, 80});
    // Once the terminal has all the rows, the title stops naming them.
    ShownTerminal grown({26, 80});
    grown.take(painter.paint(frame, {26, 80}));
    EXPECT_EQ(grown.row(1), "row 1");
    EXPECT_EQ(grown.row(26), "80×25 text · Ctrl-C ends the run");
    EXPECT_EQ(grown.title(), "tovek");
}

TEST(TerminalPainter, LeavesTheTitleAloneWhenAllRowsAndTheStatusHaveRoom) {
    TerminalPainter painter(ColourDepth::direct, true);
    EXPECT_FALSE(contains(painter.paint(labelled_rows(), {26, 80}), "\x1b]"));
}

struct StatusCase {
    TerminalSize size;
    int grid_width;
    std::string shown;
};

// The longest words that fit from the grid's left edge to the terminal's right edge.
TEST(TerminalPainter, FitsTheStatusLineToTheWidth) {
    const std::string longest = "640×480 graphics in half blocks · Ctrl-C ends the run · " +
                                std::string(30, '.'); // 86 columns
    const std::string shorter = "640×480 graphics · Ctrl-C ends";
    const std::vector<StatusCase> cases = {
        {{26, 100}, 80, longest}, // 90 columns from the grid's edge
        {{26, 92}, 80, longest},  // 86, just enough
        {{26, 90}, 80, shorter},  // 85
        {{26, 80}, 80, shorter},  {{26, 40}, 40, shorter},
    };
    for (const StatusCase& test : cases) {
        Frame frame(test.grid_width, 25);
        frame.status = {longest, shorter, "Ctrl-C ends"};
        ShownTerminal terminal(test.size);
        TerminalPainter painter(ColourDepth::direct);
        terminal.take(painter.paint(frame, test.size));
        std::string row = terminal.row(26);
        EXPECT_EQ(row.substr(row.find_first_not_of(' ')), test.shown) << test.size.columns;
    }
}

struct EndNoteCase {
    TerminalSize size;
    bool titles;
    int note_row;      // where the note is written; 0 where it is not
    std::string title; // "" where no title is written
};

// The words that ask for a key at the end go where there is room: the status line, else the
// title, else over the last row shown.
TEST(TerminalPainter, PutsTheEndNoteWhereThereIsRoom) {
    const std::string note = "The run has ended: press any key to leave";
    const std::vector<EndNoteCase> cases = {
        {{26, 80}, true, 26, ""},  {{25, 80}, true, 0, "tovek: " + note},
        {{25, 80}, false, 25, ""}, {{24, 80}, true, 0, "tovek: rows 1–24 of 25 · " + note},
        {{24, 80}, false, 24, ""},
    };
    for (const EndNoteCase& test : cases) {
        Frame frame = labelled_rows();
        frame.status = {note, "Press a key"};
        frame.status_must_be_seen = true;
        ShownTerminal terminal(test.size);
        TerminalPainter painter(ColourDepth::direct, test.titles);
        terminal.take(painter.paint(frame, test.size));
        std::string where = std::to_string(test.size.rows) + (test.titles ? " titles" : "");
        for (int row = 1; row <= test.size.rows; ++row) {
            EXPECT_EQ(terminal.row(row) == note, row == test.note_row) << where << " row " << row;
        }
        EXPECT_EQ(terminal.title(), test.title) << where;
        if (test.note_row == 0) {
            EXPECT_EQ(terminal.row(test.size.rows), "row " + std::to_string(test.size.rows))
                << where;
        }
    }
}

// A picture of the display, 640 x 400 (or as high as asked), black but for a white pixel row
// at `white_row`.
Picture display_picture(int white_row, int height = 400) {
    Picture picture{640, height, std::vector<uint8_t>(640 * static_cast<std::size_t>(height) * 3)};
    if (white_row >= 0) {
        std::fill_n(picture.rgb.begin() + white_row * 640 * 3, 640 * 3, 0xFF);
    }
    return picture;
}

// The grid of a picture of pixels: a row of cells for each 16 pixel rows.
Frame picture_frame(const Picture& picture) {
    Frame frame(80, picture.height / 16);
    frame.picture = &picture;
    frame.status = {"320×200 graphics as pixels"};
    return frame;
}

constexpr PixelSize pc_cell{8, 16};

// Sixel: the whole picture once, then only the band of cell rows that changed, the cells
// under it erased first so the terminal can let go of the old picture there.
TEST(TerminalPainter, DrawsASixelPictureOnceAndThenTheBandThatChanged) {
    TerminalPainter painter(ColourDepth::direct, false,
                            PixelPainter(GraphicsProtocol::sixel, PixelSize{}));
    TerminalSize size{26, 80, pc_cell};
    Picture before = display_picture(-1);
    std::string first = painter.paint(picture_frame(before), size);
    EXPECT_TRUE(contains(first, "\x1b[1;1H\x1bP0;1;0q\"1;1;640;400")) << first.substr(0, 80);
    EXPECT_EQ(painter.paint(picture_frame(before), size), "");

    Picture after = display_picture(100); // in the seventh cell row
    std::string band = painter.paint(picture_frame(after), size);
    EXPECT_TRUE(contains(band, "\x1b[7;1H\x1b[0m\x1b[80X\x1b[7;1H\x1bP0;1;0q\"1;1;640;16"))
        << testing::PrintToString(band.substr(0, 80));
    EXPECT_EQ(band.find("X\x1b["), band.rfind("X\x1b[")); // one row erased
    EXPECT_FALSE(contains(band, "\x1b[2J"));
}

struct PixelBoxCase {
    GraphicsProtocol protocol;
    TerminalSize size;
    PixelSize largest;
    bool end_note;      // the end's note, with no title to put it in
    std::string placed; // where the picture starts and how large it is
};

// The picture fills the grid's cells where it can; a sixel picture keeps off the terminal's
// last row, any picture off the row that carries the end's note, and none is larger than the
// terminal takes.
TEST(TerminalPainter, ScalesThePictureToTheCellsAndRowsThereAre) {
    const std::string sixel = "\x1bP0;1;0q\"1;1;";
    const std::string apc = "\x1b_Ga=T,f=24,o=z,";
    const std::vector<PixelBoxCase> cases = {
        {GraphicsProtocol::sixel, {26, 80, pc_cell}, {}, false, "\x1b[1;1H" + sixel + "640;400"},
        {GraphicsProtocol::sixel, {26, 80, {6, 13}}, {}, false, "\x1b[1;1H" + sixel + "480;300"},
        {GraphicsProtocol::sixel, {25, 80, pc_cell}, {}, false, "\x1b[1;2H" + sixel + "614;384"},
        {GraphicsProtocol::sixel, {25, 80, pc_cell}, {}, true, "\x1b[1;2H" + sixel + "614;384"},
        {GraphicsProtocol::sixel,
         {26, 80, pc_cell},
         {320, 200},
         false,
         "\x1b[7;21H" + sixel + "320;200"},
        {GraphicsProtocol::sixel, {30, 100, {10, 20}}, {}, false, "\x1b[3;11H" + sixel + "800;500"},
        {GraphicsProtocol::kitty, {25, 80, pc_cell}, {}, false, "\x1b[1;1H" + apc + "s=640,v=400,"},
        {GraphicsProtocol::kitty, {25, 80, pc_cell}, {}, true, "\x1b[1;2H" + apc + "s=614,v=384,"},
        {GraphicsProtocol::kitty, {24, 80, pc_cell}, {}, false, "\x1b[1;2H" + apc + "s=614,v=384,"},
    };
    const std::vector<PixelBoxCase> vga_cases = {
        {GraphicsProtocol::sixel, {32, 100, pc_cell}, {}, false, "\x1b[1;11H" + sixel + "640;480"},
        {GraphicsProtocol::sixel, {26, 80, pc_cell}, {}, false, "\x1b[1;7H" + sixel + "533;400"},
        {GraphicsProtocol::sixel, {32, 100, {6, 13}}, {}, false, "\x1b[2;11H" + sixel + "480;360"},
    };
    Picture picture = display_picture(3);
    Picture vga = display_picture(3, 480);
    for (const auto& [shown, table] : {std::pair{&picture, &cases}, std::pair{&vga, &vga_cases}}) {
        for (const PixelBoxCase& test : *table) {
            TerminalPainter painter(ColourDepth::direct, false,
                                    PixelPainter(test.protocol, test.largest));
            Frame frame = picture_frame(*shown);
            frame.status_must_be_seen = test.end_note;
            std::string bytes = painter.paint(frame, test.size);
            EXPECT_TRUE(contains(bytes, test.placed))
                << shown->height << " rows, " << test.size.columns << "x" << test.size.rows
                << (test.end_note ? " with the note" : "") << ": "
                << testing::PrintToString(bytes.substr(bytes.find("\x1bP"), 40));
        }
    }
}

// Another mode's picture, of another size, erases every cell of the old one before it is
// drawn, so that nothing of the old is left beside the new.
TEST(TerminalPainter, ErasesAllOfTheOldPictureForOneOfAnotherSize) {
    TerminalPainter painter(ColourDepth::direct, false,
                            PixelPainter(GraphicsProtocol::sixel, PixelSize{}));
    TerminalSize size{26, 80, pc_cell};
    Picture wide = display_picture(3);
    painter.paint(picture_frame(wide), size);
    Picture narrower = display_picture(3, 480);
    Frame frame = picture_frame(narrower);
    frame.height = 25; // the same grid, so only the picture says what changed
    frame.cells.resize(80 * 25);
    std::string changed = painter.paint(frame, size);
    std::size_t image = changed.find("\x1bP");
    ASSERT_NE(image, std::string::npos);
    for (int row = 1; row <= 25; ++row) {
        std::string erased = "\x1b[" + std::to_string(row) + ";1H\x1b[0m\x1b[80X";
        EXPECT_LT(changed.find(erased), image) << row;
    }
    EXPECT_TRUE(contains(changed, "\x1b[1;7H\x1bP0;1;0q\"1;1;533;400"));
}

TEST(TerminalPainter, ReplacesAnApcPictureWholeAndTakesItAwayForText) {
    TerminalPainter painter(ColourDepth::direct, false,
                            PixelPainter(GraphicsProtocol::kitty, PixelSize{}));
    TerminalSize size{26, 80, pc_cell};
    Picture before = display_picture(-1);
    painter.paint(picture_frame(before), size);
    EXPECT_EQ(painter.paint(picture_frame(before), size), "");
    Picture after = display_picture(100);
    std::string changed = painter.paint(picture_frame(after), size);
    EXPECT_TRUE(changed.starts_with(apc_delete(1)))
        << testing::PrintToString(changed.substr(0, 60));
    EXPECT_TRUE(contains(changed, "s=640,v=400"));
    std::string text = painter.paint(text_frame("HELLO"), size);
    EXPECT_TRUE(contains(text, apc_delete_all()));
    EXPECT_TRUE(contains(text, "HELLO"));
}

} // namespace
} // namespace tovek
