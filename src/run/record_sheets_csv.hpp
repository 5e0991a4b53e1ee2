#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// One record of a record sheet, as ".mark" wrote it.
struct SheetRecord {
    std::string student_name;
    std::string date;
    std::string time_on;
    std::string time_off;
    std::array<int16_t, 10> counters{};
};

// A record that is not in the layout ".mark" writes: the line where it goes wrong, and how.
struct DamagedRecord {
    int line = 0;
    std::string problem;
};

struct ReadSheet {
    std::vector<SheetRecord> records;
    std::vector<DamagedRecord> damaged;
};

// A sheet's text as UTF-8: a sheet written in the PC's code page is turned into it.
std::string sheet_text_utf8(std::string_view text);

// The records of a record sheet's text. A damaged record is said and skipped; the next record
// is looked for from the line after the damaged one's first.
ReadSheet read_record_sheet(std::string_view text);

// How text cells are written: `guarded`, one that a spreadsheet would take as a formula (it
// begins with =, +, -, @, a tab or a CR) begins with "'", so that it is read as text; `raw`, as
// the sheet has it, for scripts.
enum class CsvCells { guarded, raw };

// The header line of the records' CSV, and one record as a CSV line (both without a line end).
std::string records_csv_header();
std::string record_csv_line(const SheetRecord& record, CsvCells cells);

// The records of one sheet's text as `tovek --records` writes them, guarded, with the header;
// damaged records are left out.
std::string records_csv(std::string_view sheet_text);

// `tovek --records`: the records of every sheet as one CSV on `out`; damaged records and
// sheets that cannot be read are said on `problems` as SHEET:LINE: .... Exit status 1 when
// anything was said, else 0.
int run_records_csv(const std::vector<std::string>& sheets, CsvCells cells, std::ostream& out,
                    std::ostream& problems);

} // namespace tovek
