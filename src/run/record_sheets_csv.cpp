#include "run/record_sheets_csv.hpp"

#include "machine/code_page.hpp"
#include "machine/text.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>

namespace tovek {

namespace {
constexpr int record_lines = 8;
constexpr std::size_t cell_width = 8;
constexpr std::size_t group_width = 10 * cell_width;

// A line that ".mark" writes as one blank; an editor may have taken the blank away.
bool is_blank_line(std::string_view line) {
    return line == " " || line.empty();
}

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

std::string counter_numbers_group() {
    std::string group;
    for (char digit = '0'; digit <= '9'; ++digit) {
        group += std::string("  ") + digit + "     ";
    }
    return group;
}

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
            field.remove_prefix(std::min(field.find_first_not_of(' '), field.size()));
            line.remove_prefix(5);
        }
        std::optional<int16_t> value = counter_value(field);
        if (!value) {
            return "the value of counter " + std::to_string(counter) + " is not a number";
        }
        counters[counter] = *value;
        bool last = counter + 1 == counters.size();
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

// The record whose first line is lines[first], or what is wrong with it and on which line.
std::optional<DamagedRecord> read_record(const std::vector<std::string_view>& lines,
                                         std::size_t first, SheetRecord& record) {
    auto damaged = [&](std::size_t offset, std::string problem) {
        return DamagedRecord{static_cast<int>(first + offset) + 1, std::move(problem)};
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
        if (first + offset >= lines.size()) {
            return damaged(offset, "the record stops before its eight lines");
        }
        std::string_view line = lines[first + offset];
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

// Where a record can begin: two blank lines and a NAME line.
bool record_begins(const std::vector<std::string_view>& lines, std::size_t at) {
    return at + 2 < lines.size() && is_blank_line(lines[at]) && is_blank_line(lines[at + 1]) &&
           lines[at + 2].starts_with("NAME.....");
}

// A spreadsheet opening the CSV takes a cell that begins so as a formula, which a student's
// name could use to run something on the teacher's computer.
bool reads_as_formula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A text field for a spreadsheet: quoted when it holds a comma, a quote or a line end; the
// sheet's text as UTF-8. Guarded, one
// that would read as a formula is marked as text by a leading "'".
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

ReadSheet read_record_sheet(std::string_view text) {
    ReadSheet sheet;
    std::vector<std::string_view> lines = lines_of(text);
    std::size_t at = 0;
    while (at < lines.size()) {
        if (lines[at].empty() && at + 1 == lines.size()) {
            break; // the end of the last line
        }
        SheetRecord record;
        if (std::optional<DamagedRecord> damaged = read_record(lines, at, record)) {
            sheet.damaged.push_back(*damaged);
            do {
                ++at;
            } while (at < lines.size() && !record_begins(lines, at));
            continue;
        }
        sheet.records.push_back(record);
        at += record_lines;
    }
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

int run_records_csv(const std::vector<std::string>& sheets, CsvCells cells, std::ostream& out,
                    std::ostream& problems) {
    bool said = false;
    out << records_csv_header() << "\r\n";
    for (const std::string& name : sheets) {
        errno = 0;
        std::ifstream file(name, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        if (!file) {
            problems << "tovek: cannot read " << name << ": "
                     << (errno != 0 ? std::strerror(errno) : "not a readable file") << "\n";
            said = true;
            continue;
        }
        ReadSheet sheet = read_record_sheet(text.str());
        for (const SheetRecord& record : sheet.records) {
            out << record_csv_line(record, cells) << "\r\n";
        }
        for (const DamagedRecord& damaged : sheet.damaged) {
            problems << name << ":" << damaged.line
                     << ": damaged record skipped: " << host_text_of(damaged.problem) << "\n";
            said = true;
        }
    }
    return said ? 1 : 0;
}

} // namespace tovek
