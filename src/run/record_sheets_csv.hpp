#pragma once

#include "machine/stop_wait.hpp"

#include <array>
#include <cstdint>
#include <functional>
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

// The longest line a record sheet holds, with room to spare (".mark" writes its longest, the
// counters' line, in 240 bytes). A longer line is a damaged record; no more of it is kept.
constexpr std::size_t longest_sheet_line = 4096;

// Reads a record sheet as its text comes, in pieces of any size, keeping no more than one
// record's lines: each record, and each damaged one, is given as soon as it is known. A damaged
// record is said and skipped; the next record is looked for from the line after the damaged
// one's first.
class RecordSheetReader {
  public:
    struct Found {
        std::function<void(const SheetRecord&)> record;
        std::function<void(const DamagedRecord&)> damaged;
    };
    explicit RecordSheetReader(Found found);
    void take_text(std::string_view text);
    // The sheet has ended: a record it cut short is damaged.
    void end();

  private:
    void end_line();
    void read_what_is_known(bool at_end);
    // Seeking the next record after a damaged one: true while that needs lines yet to come.
    bool seek_next_record(bool at_end);
    void drop_lines(std::size_t count);

    Found found_;
    std::string line_;               // the line being read, without what is past the longest
    bool skipping_rest_ = false;     // the line was too long and has been given already
    std::vector<std::string> lines_; // the lines not yet read into a record
    int first_line_ = 1;             // the number of lines_[0] in the sheet
    bool seeking_ = false;
};

// The records of a record sheet's text, read as RecordSheetReader reads them.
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

// `tovek --records`: the records of every sheet as one CSV on `out`, each written as it is read;
// damaged records and sheets that cannot be read are said on `problems` as SHEET:LINE: ....
// Exit status 1 when anything was said, else 0; 130 as soon as a stop signal comes, however
// long a sheet is or however long it keeps its reader waiting (a FIFO, a device).
int run_records_csv(const std::vector<std::string>& sheets, CsvCells cells, std::ostream& out,
                    std::ostream& problems, const StopSignals& stop);

} // namespace tovek
