/*
 * Adds a student's record to a text file. One command takes the file's name from its own line and
 * keeps it in the interpreter state; the other opens that file for appending, writes a heading
 * block and the counters, and closes it. The two meet only in the stored name, and opening fails
 * while that name is empty.
 */
#include "language/record_sheet.hpp"

#include "machine/text.hpp"

#include <array>
#include <cstdint>
#include <string>

namespace tovek {

namespace {
constexpr int sheet_channel = 3;
// A cell is 5 + 3 = 8 characters, so ten cells make 80 and each row fills one 80-column line
// without a line end of its own.
constexpr int field_width = 5;
constexpr int cell_gap = 3;

void write_sheet_line(Channels& channels, const std::string& text) {
    channels.write_text(sheet_channel, text);
    channels.write_line_end(sheet_channel);
}

// Three rows of ten cells on one line: the counter numbers, underscores to write on, and the
// counters' values under their numbers.
void write_counter_cells(Channels& channels, const std::array<int16_t, 10>& counters) {
    for (char digit = '0'; digit <= '9'; ++digit) {
        channels.write_text(sheet_channel, std::string("  ") + digit + "  ");
        channels.write_spaces(sheet_channel, cell_gap);
    }
    for (std::size_t cell = 0; cell < counters.size(); ++cell) {
        channels.write_text(sheet_channel, "_____");
        channels.write_spaces(sheet_channel, cell_gap);
    }
    for (int16_t value : counters) {
        // A value wider than the field, such as -12345, comes out as "%-12345 ", 8 characters
        // instead of 5, and pushes the cells after it three columns right.
        channels.write_number_field(sheet_channel, value, field_width);
        channels.write_spaces(sheet_channel, cell_gap);
    }
    channels.write_line_end(sheet_channel);
}
} // namespace

// The first ten characters are dropped whatever they hold; a shorter line is error 5.
int execute_resp(Interpreter& state, const DecodedLine&, int) {
    state.record_sheet_file = without_first(state.line_text, 10);
    state.record_sheet_flag = 1;
    return state.current_line + 1;
}

int execute_mar(Interpreter& state, const DecodedLine&, int) {
    Channels& channels = state.machine.channels;
    channels.open_file(sheet_channel, state.record_sheet_file, OpenMode::append);
    write_sheet_line(channels, " ");
    write_sheet_line(channels, " ");
    write_sheet_line(channels, "NAME....." + state.student_name);
    write_sheet_line(channels, "DATE....." + state.start_date);
    write_sheet_line(channels, "TIME ON.." + state.start_time);
    write_sheet_line(channels, "TIME OFF." + state.machine.clock.clock_text());
    write_sheet_line(channels, " ");
    write_counter_cells(channels, state.counters);
    channels.close_file(sheet_channel);
    return state.current_line + 1;
}

} // namespace tovek
