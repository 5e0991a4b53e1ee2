/*
 * Takes a Screen and a simple model of its text memory through the same steps and compares them
 * after each one, so that however the screen keeps its rows while scrolling, what can be read from
 * it is what moving every row would give. take_step applies a step to both sides; the test then
 * compares each cell and the cursor's row, and at the end the shown memory as a whole. The model
 * learns nothing from the screen: a step that changes width, colour or cursor row has to change
 * the model too.
 */
#include "machine/screen.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovek {
namespace {

// What the text rows should hold, kept the plain way: the PC's display memory with every
// scroll moving all rows up by one.
struct RowsModel {
    int width = 80;
    // Used for cells written or blanked from now on; cells already in memory keep theirs.
    uint8_t attribute = 0x07;
    int row = 0;
    // Has to stay below `width` and `attribute`: members are initialised in the order they are
    // declared, and blank_memory reads both.
    std::vector<uint8_t> memory = blank_memory();

    std::vector<uint8_t> blank_memory() const {
        std::vector<uint8_t> cells;
        for (int cell = 0; cell < Screen::rows * width; ++cell) {
            cells.push_back(' ');
            cells.push_back(attribute);
        }
        return cells;
    }
    void line(const std::string& text) {
        for (std::size_t column = 0; column < text.size(); ++column) {
            memory[(row * width + column) * 2] = static_cast<uint8_t>(text[column]);
            memory[(row * width + column) * 2 + 1] = attribute;
        }
        // Above the bottom row, ending a line just moves down; on the bottom row it scrolls and
        // `row` stays.
        if (row < Screen::rows - 1) {
            ++row;
            return;
        }
        // Leaves out the top row's bytes (160 at 80 columns) and adds a blank row in the present
        // attribute, so the size stays the same.
        std::vector<uint8_t> moved(memory.begin() + width * 2, memory.end());
        for (int column = 0; column < width; ++column) {
            moved.push_back(' ');
            moved.push_back(attribute);
        }
        memory = moved;
    }
    // Width and attribute are kept, so set them before calling this when they change.
    void clear() {
        memory = blank_memory();
        row = 0;
    }
};

enum class Step { lines, clear, colour, forty_columns, pixels_elsewhere, image, poke };

struct RowsCase {
    // Becomes part of the test's name, so letters and digits without blanks.
    const char* name;
    std::vector<Step> steps;
    Adapter adapter = Adapter::colour;
};

// The text memory of the screen's adapter, as a lesson reads and writes it.
std::vector<uint8_t>& text_memory(Screen& screen) {
    // A reference into the screen, not a copy: the poke step writes through it.
    return screen.adapter() == Adapter::mono ? screen.mono_memory() : screen.colour_memory();
}

// Each step on the screen and on the model alike; `lines` prints 1,000 numbered lines, which
// go round the screen's rows many times and stop at no row boundary.
void take_step(Step step, Screen& screen, RowsModel& model, int& counter) {
    switch (step) {
    case Step::lines:
        for (int line = 0; line < 1000; ++line) {
            // The counter runs on through later steps, so no two printed lines are alike and a row
            // left from an earlier step cannot pass for a new one.
            std::string text = "line " + std::to_string(++counter);
            screen.print_text(text);
            screen.print_line_end();
            model.line(text);
        }
        // Line ends without text: the rows that scroll in must be blank and not still show what
        // they held before.
        for (int line = 0; line < 7; ++line) {
            screen.print_line_end();
            model.line("");
        }
        break;
    case Step::clear:
        screen.clear_screen();
        model.clear();
        break;
    case Step::colour:
        screen.set_colour(14, 1);
        // Paper 1 in the high four bits, ink 14 in the low: 1 * 16 + 14 = 0x1E.
        model.attribute = 0x1E;
        break;
    case Step::forty_columns: {
        screen.set_screen_mode(ScreenMode::graphics_320x200);
        screen.print_text("pixels"); // laid out as the PC lays them, whatever rows had scrolled
        // A copy, taken before colour_memory is called, so the comparison is with what was shown
        // up to then.
        const std::vector<uint8_t> pixels = screen.shown_memory();
        EXPECT_EQ(screen.colour_memory(), pixels);
        screen.set_screen_mode(ScreenMode::text);
        // The text mode comes back with 40 columns, the plain attribute, a blank screen and the
        // cursor at the top.
        model.width = 40;
        model.attribute = 0x07;
        model.clear();
        break;
    }
    case Step::pixels_elsewhere: // the 640 x 480 mode draws in memory of its own
        // The text is no longer shown but must still be in the colour memory, with its top row
        // first, however far it had scrolled.
        screen.set_screen_mode(ScreenMode::graphics_640x480);
        EXPECT_EQ(std::vector<uint8_t>(screen.colour_memory().begin(),
                                       screen.colour_memory().begin() + model.memory.size()),
                  model.memory);
        screen.set_screen_mode(ScreenMode::text);
        model.attribute = 0x07;
        model.clear();
        break;
    case Step::image: {
        // 1,000 bytes are 500 cells, 6 rows and 20 columns at a width of 80, so the load ends
        // inside a row. Letters repeat after 26 cells, each with attribute 0x4F.
        std::string image(1000, '\0');
        for (std::size_t at = 0; at < image.size(); ++at) {
            image[at] = static_cast<char>(at % 2 == 0 ? 'a' + at / 2 % 26 : 0x4F);
        }
        screen.load_screen_image(screen.adapter(), image);
        // The cells after the image keep their text, and the cursor's row does not change.
        std::copy(image.begin(), image.end(), model.memory.begin());
        break;
    }
    case Step::poke:
        // The first character of the fourth row, byte 480 at 80 columns; its attribute is left
        // alone. After scrolling, the write must land in the row shown fourth.
        text_memory(screen)[3 * model.width * 2] = '#';
        model.memory[3 * model.width * 2] = '#';
        break;
    }
}

class ScreenRows : public testing::TestWithParam<RowsCase> {};

TEST_P(ScreenRows, HoldWhatMovingEveryRowWouldGive) {
    ScriptedHost host;
    Screen screen(GetParam().adapter, host);
    // Nothing is copied from the screen at the start, so the model's defaults must match a new
    // Screen: 80 columns, attribute 0x07, cursor in the top row.
    RowsModel model;
    int counter = 0;
    for (Step step : GetParam().steps) {
        take_step(step, screen, model, counter);
        for (int row = 1; row <= Screen::rows; ++row) {
            for (int column = 1; column <= model.width; ++column) {
                // The screen counts rows and columns from 1, the model from 0.
                std::size_t at = ((row - 1) * model.width + (column - 1)) * 2;
                ASSERT_EQ(screen.character_at(row, column), model.memory[at])
                    << "row " << row << ", column " << column;
                ASSERT_EQ(screen.attribute_at(row, column), model.memory[at + 1])
                    << "row " << row << ", column " << column;
            }
        }
        ASSERT_EQ(screen.cursor_row(), model.row + 1);
    }
    const std::vector<uint8_t>& shown = screen.shown_memory();
    // The shown memory may be longer than the text, so its start is compared.
    EXPECT_EQ(std::vector<uint8_t>(shown.begin(), shown.begin() + model.memory.size()),
              model.memory);
}

// Each case scrolls first, so that the steps after it meet rows already moved, and most print
// again at the end to show that scrolling goes on correctly from there.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScreenRows,
    testing::Values(
        RowsCase{"Scrolled", {Step::lines, Step::lines}},
        RowsCase{"ScrolledInNewColours", {Step::lines, Step::colour, Step::lines}},
        RowsCase{"ClearedAfterScrolling", {Step::lines, Step::clear, Step::lines}},
        RowsCase{"FortyColumnsAfterScrolling", {Step::lines, Step::forty_columns, Step::lines}},
        RowsCase{"PixelsElsewhereAfterScrolling",
                 {Step::lines, Step::colour, Step::pixels_elsewhere, Step::lines}},
        RowsCase{"ImageLoadedAfterScrolling", {Step::lines, Step::image, Step::lines}},
        RowsCase{"MemoryWrittenAfterScrolling", {Step::lines, Step::poke, Step::lines, Step::poke}},
        RowsCase{"MonochromeScrolledWrittenLoadedAndCleared",
                 {Step::lines, Step::colour, Step::lines, Step::poke, Step::lines, Step::image,
                  Step::lines, Step::clear, Step::lines},
                 Adapter::mono}),
    [](const testing::TestParamInfo<RowsCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace tovek
