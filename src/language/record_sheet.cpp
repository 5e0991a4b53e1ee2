/*
 * Keeps the student's record sheet: one command names it, the other appends a record to it.
 * execute_resp leaves the name in the state as the lesson wrote it; execute_mar needs that name
 * later, turns it into a path, appends the text from record_text and hands the same text to the
 * host. The checks mirror this order, with resp_changes noting that a sheet is named and check_mar
 * asking whether that holds. The cause functions put a failed command's error into words.
 */
#include "language/record_sheet.hpp"

#include "language/records_folder.hpp"
#include "machine/channels.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tovek {

namespace {
constexpr int sheet_channel = 3;
constexpr int field_width = 5;
constexpr std::string_view cell_gap = "   ";

// Three rows of ten cells on one line: the counter numbers, underscores to write on, and the
// counters' values under their numbers.
std::string counter_cells(const std::array<int16_t, 10>& counters) {
    // Each cell is 5 characters and a gap of 3, so ten cells make 80: on an 80-column line the
    // three rows fall under one another with no line end between them. A change to one row's
    // widths must be made in all three.
    std::string cells;
    for (char digit = '0'; digit <= '9'; ++digit) {
        cells += std::string("  ") + digit + "  ";
        cells += cell_gap;
    }
    for (std::size_t cell = 0; cell < counters.size(); ++cell) {
        cells += "_____";
        cells += cell_gap;
    }
    for (int16_t value : counters) {
        cells += number_field(value, field_width);
        cells += cell_gap;
    }
    return cells;
}

// The student's record as ".mar" appends it: the same bytes go to the sheet and to the host.
std::string record_text(const Interpreter& state) {
    // TIME OFF is the clock at the moment of marking, so a second mark in the same run appends a
    // whole new record with a later time.
    const std::array<std::string, 8> lines = {" ",
                                              " ",
                                              "NAME....." + state.student_name,
                                              "DATE....." + state.start_date,
                                              "TIME ON.." + state.start_time,
                                              "TIME OFF." + state.machine.clock.clock_text(),
                                              " ",
                                              counter_cells(state.counters)};
    std::string record;
    for (const std::string& line : lines) {
        record += line;
        record += file_line_end;
    }
    return record;
}
} // namespace

// The first ten characters are dropped whatever they hold; a shorter line is error 5.
int execute_resp(Interpreter& state, const DecodedLine&, int number) {
    // The name is cut out before anything is stored, so a line that fails here leaves the earlier
    // sheet name and flag as they were.
    state.record_sheet_file = without_first(state.line_text, 10);
    state.record_sheet_flag = 1;
    return number + 1;
}

// The host hears of the record only once the sheet holds it and is closed.
int execute_mar(Interpreter& state, const DecodedLine&, int number) {
    Channels& channels = state.machine.channels;
    std::string record = record_text(state);
    // The place is worked out at each mark, and appending keeps the records already on the sheet.
    channels.open_file(sheet_channel, record_sheet_place(state, state.record_sheet_file),
                       OpenMode::append);
    channels.write_text(sheet_channel, record);
    channels.close_file(sheet_channel);
    // The host is given the name from the lesson's line, not the path in the records folder.
    state.machine.host.on_record_added(state.record_sheet_file, record, state.program_name);
    return number + 1;
}

namespace {
// The first ten columns are meant for the word and the blanks after it: a name begun within
// them loses its first characters.
bool name_begins_before_column_11(std::string_view line) {
    // In ".resp NAMES1" the first blank is at index 5 and "N" follows at 6, so the answer is true
    // and only "S1" is left as the name. ".response NAME" has its blank at index 9 with nothing
    // after it in the first ten.
    std::string_view first_ten = line.substr(0, 10);
    std::size_t blank = first_ten.find(' ');
    return blank != std::string_view::npos &&
           first_ten.find_first_not_of(' ', blank) != std::string_view::npos;
}

// A drive's ":" counts as well as either slash.
bool names_a_folder(std::string_view file_name) {
    return file_name.find_first_of("\\/:") != std::string_view::npos;
}
} // namespace

void check_resp(LineCheck& check) {
    // Exactly ten characters are reported too, since they leave nothing for the name.
    if (check.text.size() <= 10) {
        check.say(Severity::error, "response-too-short",
                  "the '.response' line is too short to hold a file name from column 11");
        return;
    }
    const std::string sheet = without_first(check.text, 10);
    // At most one of the two warnings is given: a cut name is not looked up as well. The folder is
    // looked for at the final place, records folder included, and a name with "<" in it is passed
    // over.
    if (name_begins_before_column_11(check.text)) {
        check.say(Severity::warning, "response-name-cut",
                  "the run drops the first ten characters of the line, whatever they are: the "
                  "record sheet is written to '" +
                      sheet + "' (write the name from column 11, as in '.response NAME')",
                  11);
    } else if (const std::string place = record_sheet_place(check.state, sheet);
               sheet.find('<') == std::string::npos && names_a_folder(place) &&
               !check.folder_found(place)) {
        check.say(Severity::warning, "response-folder-missing",
                  "the record sheet '" + place + "' cannot be written: its folder does not exist");
    }
}

void resp_changes(const Interpreter&, const DecodedLine&, int, KnownChanges& changes) {
    changes.names_sheet();
}

void check_mar(LineCheck& check) {
    // A sheet named on every way here needs no word; one named on some ways only is still an
    // error, told with the way that lacks it.
    const WayFact named = check.sheet_named();
    if (named.known == Known::no) {
        check.say(Severity::error, "mark-without-sheet",
                  "no '.response' has named a record sheet when '.mark' runs: the run ends with "
                  "error 64");
    } else if (named.known == Known::either) {
        check.say(Severity::error, "mark-without-sheet",
                  "on the way " + named.way +
                      " no '.response' names a record sheet before '.mark': the run ends there "
                      "with error 64");
    }
}

std::string resp_cause(const Interpreter&, int error) {
    return error == error::illegal_function_call
               ? "the .response line is too short to name a record sheet: the name is read from "
                 "column 11 on"
               : "";
}

std::string mar_cause(const Interpreter& state, int error) {
    switch (error) {
    // With no sheet named the name is empty, and record_sheet_place hands it on empty, so the
    // opening fails.
    case error::bad_file_name:
        return "no .response named a record sheet before .mark";
    case error::access_denied:
    case error::write_protected:
        // The advice brings its own "; " and is empty when the run already has a records folder.
        return "the record sheet cannot be written" + records_folder_advice(state);
    default:
        return "";
    }
}

} // namespace tovek
