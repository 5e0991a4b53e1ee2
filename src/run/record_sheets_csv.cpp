#include "run/record_sheets_csv.hpp"

#include "machine/code_page.hpp"
#include "machine/run_end.hpp"
#include "machine/stop_wait.hpp"
#include "machine/text.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <ostream>
#include <poll.h>
#include <unistd.h>

namespace tovek {

namespace {
constexpr int record_lines = 8;
constexpr std::size_t cell_width = 8;
constexpr std::size_t group_width = 10 * cell_width;
constexpr std::string_view cut_short = "the record stops before its eight lines";
// Kept of a line: enough to know it is too long, even with the CR of its line end.
constexpr std::size_t kept_of_a_line = longest_sheet_line + 2;

// A line that ".mark" writes as one blank; an editor may have taken the blank away.
bool is_blank_line(std::string_view line) {
    return line == " " || line.empty();
}

// In the shape a 9 stands for any digit and other characters for themselves. Only the form is
// compared, not the range of the numbers.
bool has_shape(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) {
        return false;
    }
    for (std::size_t i = 0; i < shape.size(); ++i) {
        bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '9' ? !digit : text[i] != shape[i]) {
            return false;
        }
    }
    return true;
}

// Ten cells of two blanks, the digit and five blanks: 80 characters, the group_width that
// read_counter_cells removes after the match. The two must stay equal.
std::string counter_numbers_group() {
    std::string group;
    for (char digit = '0'; digit <= '9'; ++digit) {
        group += std::string("  ") + digit + "     ";
    }
    return group;
}

// Five underscores and three blanks fill each cell, so this group is 80 characters long as well.
std::string underscores_group() {
    std::string group;
    for (int cell = 0; cell < 10; ++cell) {
        group += "_____   ";
    }
    return group;
}

// A counter's value as written: an optional "-" and digits, within 16 bits.
std::optional<int16_t> counter_value(std::string_view text) {
    bool negative = text.starts_with('-');
    if (negative) {
        text.remove_prefix(1);
    }
    // Five digits at most keep the sum below 100000, so it cannot overflow an int. A lone "-" is
    // empty by now and is refused.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    // Tested with the sign applied, because -32768 is allowed and 32768 is not.
    if (value < -32768 || value > 32767) {
        return std::nullopt;
    }
    return static_cast<int16_t>(value);
}

// The line of counter cells: the numbers, the underscores, then each value in five characters
// (or "%", the value and a blank when it does not fit) and three blanks. The last blanks may
// have been taken away by an editor.
std::optional<std::string> read_counter_cells(std::string_view line,
                                              std::array<int16_t, 10>& counters) {
    if (!line.starts_with(counter_numbers_group())) {
        return "the counter numbers are not in their cells";
    }
    line.remove_prefix(group_width);
    if (!line.starts_with(underscores_group())) {
        return "the row of underscores is not whole";
    }
    line.remove_prefix(group_width);
    for (std::size_t counter = 0; counter < counters.size(); ++counter) {
        std::string_view field;
        // A value such as -12345 takes six characters and does not fit in five, so it stands as
        // "%-12345 ". The field is what lies between the "%" and the blank, and both are removed
        // with it.
        if (line.starts_with('%')) {
            std::size_t blank = line.find(' ');
            if (blank == std::string_view::npos) {
                return "the value of counter " + std::to_string(counter) + " has no end";
            }
            field = line.substr(1, blank - 1);
            line.remove_prefix(blank + 1);
        } else {
            if (line.size() < 5) {
                return "the value of counter " + std::to_string(counter) + " is cut short";
            }
            field = line.substr(0, 5);
            // The value stands at the right of its five characters, as in "   42". If they are all
            // blank the search gives npos, which min turns into the field's size; the field is
            // then empty and refused as not a number.
            field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
            line.remove_prefix(5);
        }
        std::optional<int16_t> value = counter_value(field);
        if (!value) {
            return "the value of counter " + std::to_string(counter) + " is not a number";
        }
        counters[counter] = *value;
        bool last = counter + 1 == counters.size();
        // Shorter than three characters when the line ends early, which only the last counter may
        // do; hence the removal below goes by the gap's own size.
        std::string_view gap = line.substr(0, 3);
        if (gap != "   " && !(last && gap.find_first_not_of(' ') == std::string_view::npos)) {
            return "the cell of counter " + std::to_string(counter) + " does not end in blanks";
        }
        line.remove_prefix(gap.size());
    }
    if (!line.empty()) {
        return "more follows the ten counters";
    }
    return std::nullopt;
}

// The record whose first line is lines[0], line number `first` of the sheet, or what is wrong
// with it and on which line. Given fewer than eight lines, it may be whole but for lines to come.
std::optional<DamagedRecord> read_record(const std::vector<std::string>& lines, int first,
                                         SheetRecord& record) {
    auto damaged = [&](std::size_t offset, std::string problem) {
        return DamagedRecord{first + static_cast<int>(offset), std::move(problem)};
    };
    struct Labelled {
        std::string_view label;
        std::string* value;
        std::string_view shape; // empty: any text
    };
    const std::array<Labelled, 4> labelled = {{
        {"NAME.....", &record.student_name, ""},
        {"DATE.....", &record.date, "99-99-9999"},
        {"TIME ON..", &record.time_on, "99:99:99"},
        {"TIME OFF.", &record.time_off, "99:99:99"},
    }};
    // Line by line, in order, so that what is said is the first line that goes wrong.
    for (std::size_t offset = 0; offset < record_lines; ++offset) {
        if (offset >= lines.size()) {
            return damaged(offset, std::string(cut_short));
        }
        std::string_view line = lines[offset];
        if (line.size() > longest_sheet_line) {
            return damaged(offset, "the line is longer than " + std::to_string(longest_sheet_line) +
                                       " bytes");
        }
        if (offset == 7) {
            if (std::optional<std::string> problem = read_counter_cells(line, record.counters)) {
                return damaged(offset, *problem);
            }
            continue;
        }
        if (offset < 2 || offset == 6) {
            if (!is_blank_line(line)) {
                return damaged(offset, "a line that should be blank is not");
            }
            continue;
        }
        const Labelled& field = labelled[offset - 2];
        if (!line.starts_with(field.label)) {
            return damaged(offset, "the line does not start with " + std::string(field.label));
        }
        line.remove_prefix(field.label.size());
        if (!field.shape.empty() && !has_shape(line, field.shape)) {
            return damaged(
                offset, "'" + std::string(line) + "' is not of the form " +
                            std::string(field.shape == "99-99-9999" ? "MM-DD-YYYY" : "HH:MM:SS"));
        }
        *field.value = line;
    }
    return std::nullopt;
}

// Whether a record can begin at lines[0] (two blank lines and a NAME line), as far as the lines
// there are tell.
bool record_may_begin(const std::vector<std::string>& lines) {
    return (lines.size() < 1 || is_blank_line(lines[0])) &&
           (lines.size() < 2 || is_blank_line(lines[1])) &&
           (lines.size() < 3 || lines[2].starts_with("NAME....."));
}

// A spreadsheet opening the CSV takes a cell that begins so as a formula, which a student's
// name could use to run something on the teacher's computer.
bool reads_as_formula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A text field for a spreadsheet: quoted when it holds a comma, a quote or a line end; the
// sheet's text as UTF-8. Guarded, a field that would read as a formula is marked as text by a
// leading "'".
std::string csv_field(std::string_view text, CsvCells cells) {
    std::string utf8 = cells == CsvCells::guarded && reads_as_formula(text) ? "'" : "";
    utf8 += sheet_text_utf8(text);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) {
        return utf8;
    }
    std::string quoted = "\"";
    for (char c : utf8) {
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return quoted + "\"";
}
} // namespace

std::string sheet_text_utf8(std::string_view text) {
    if (is_valid_utf8(text)) {
        return std::string(text);
    }
    std::string utf8;
    append_utf8(utf8, text);
    return utf8;
}

RecordSheetReader::RecordSheetReader(Found found) : found_(std::move(found)) {}

void RecordSheetReader::take_text(std::string_view text) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        if (!skipping_rest_) {
            line_.append(text.substr(0, std::min(end, kept_of_a_line - line_.size())));
            if (line_.size() == kept_of_a_line) { // said now: its end may never come
                end_line();
                skipping_rest_ = true;
            }
        }
        if (end == std::string_view::npos) {
            return;
        }
        text.remove_prefix(end + 1);
        if (!skipping_rest_) {
            end_line();
        }
        skipping_rest_ = false;
    }
}

void RecordSheetReader::end() {
    if (!line_.empty()) {
        end_line();
    }
    read_what_is_known(true);
}

void RecordSheetReader::end_line() {
    if (line_.ends_with('\r') && line_.size() < kept_of_a_line) {
        line_.pop_back();
    }
    lines_.push_back(std::move(line_));
    line_.clear();
    read_what_is_known(false);
}

void RecordSheetReader::read_what_is_known(bool at_end) {
    while (!lines_.empty()) {
        if (seeking_ && seek_next_record(at_end)) {
            return;
        }
        if (lines_.empty() || (at_end && lines_.size() == 1 && lines_[0].empty())) {
            lines_.clear(); // the end of the last line
            return;
        }
        SheetRecord record;
        std::optional<DamagedRecord> damaged = read_record(lines_, first_line_, record);
        if (!damaged) {
            found_.record(record);
            drop_lines(record_lines);
            continue;
        }
        if (!at_end && damaged->problem == cut_short) {
            return; // the record's next lines are still to come
        }
        found_.damaged(*damaged);
        drop_lines(1);
        seeking_ = true;
    }
}

bool RecordSheetReader::seek_next_record(bool at_end) {
    while (!lines_.empty() && !record_may_begin(lines_)) {
        drop_lines(1);
    }
    if (lines_.size() >= 3) {
        seeking_ = false;
        return false;
    }
    if (at_end) {
        drop_lines(lines_.size()); // too few lines left for a record to begin
        seeking_ = false;
        return false;
    }
    return true;
}

void RecordSheetReader::drop_lines(std::size_t count) {
    lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(count));
    first_line_ += static_cast<int>(count);
}

ReadSheet read_record_sheet(std::string_view text) {
    ReadSheet sheet;
    RecordSheetReader reader({
        [&](const SheetRecord& record) { sheet.records.push_back(record); },
        [&](const DamagedRecord& damaged) { sheet.damaged.push_back(damaged); },
    });
    reader.take_text(text);
    reader.end();
    return sheet;
}

std::string records_csv_header() {
    std::string header = "student name,date,time on,time off";
    for (int counter = 0; counter < 10; ++counter) {
        header += ",counter " + std::to_string(counter);
    }
    return header;
}

std::string record_csv_line(const SheetRecord& record, CsvCells cells) {
    std::string line = csv_field(record.student_name, cells) + "," + record.date + "," +
                       record.time_on + "," + record.time_off;
    for (int16_t value : record.counters) {
        line += "," + std::to_string(value);
    }
    return line;
}

std::string records_csv(std::string_view sheet_text) {
    std::string csv = records_csv_header() + "\r\n";
    for (const SheetRecord& record : read_record_sheet(sheet_text).records) {
        csv += record_csv_line(record, CsvCells::guarded) + "\r\n";
    }
    return csv;
}

namespace {
enum class SheetRead { whole, stopped, failed };

// Reads the file `name` a piece at a time into `reader`. Nothing blocks but the wait, which a
// stop signal ends at any moment, before the open of a FIFO no one writes as well as later.
SheetRead read_sheet_file(const std::string& name, RecordSheetReader& reader,
                          const StopSignals& stop) {
    int file = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return SheetRead::failed;
    }
    std::array<char, 65536> piece;
    SheetRead read = SheetRead::whole;
    try {
        for (;;) {
            if (int failure = wait_for(stop, file, POLLIN, -1).failure) {
                errno = failure;
                read = SheetRead::failed;
                break;
            }
            ssize_t got = ::read(file, piece.data(), piece.size());
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
                continue;
            }
            if (got <= 0) {
                read = got == 0 ? SheetRead::whole : SheetRead::failed;
                break;
            }
            reader.take_text(std::string_view(piece.data(), static_cast<std::size_t>(got)));
        }
    } catch (const RunEnded&) {
        read = SheetRead::stopped;
    }
    int read_errno = errno;
    ::close(file);
    errno = read_errno;
    return read;
}
} // namespace

int run_records_csv(const std::vector<std::string>& sheets, CsvCells cells, std::ostream& out,
                    std::ostream& problems, const StopSignals& stop) {
    bool said = false;
    out << records_csv_header() << "\r\n";
    for (const std::string& name : sheets) {
        RecordSheetReader reader({
            [&](const SheetRecord& record) { out << record_csv_line(record, cells) << "\r\n"; },
            [&](const DamagedRecord& damaged) {
                problems << name << ":" << damaged.line
                         << ": damaged record skipped: " << host_text_of(damaged.problem) << "\n";
                said = true;
            },
        });
        switch (read_sheet_file(name, reader, stop)) {
        case SheetRead::stopped:
            return static_cast<int>(RunStatus::interrupted);
        case SheetRead::failed:
            problems << "tovek: cannot read " << name << ": " << std::strerror(errno) << "\n";
            said = true;
            break;
        case SheetRead::whole:
            reader.end();
            break;
        }
    }
    return said ? 1 : 0;
}

} // namespace tovek
