/*
 * Checks the way from a record sheet's text to CSV rows and back to the writer that makes such
 * sheets. Helpers build a sheet's text; read_record_sheet splits it into good records and damaged
 * ones, each damage with its line and problem, and record_csv_line turns a good record into a row.
 * RecordSheetReader must give the same results when the text arrives in pieces, provided end is
 * called after the last. The final test runs a lesson whose .mark commands write the sheet that is
 * then read.
 */
#include "run/record_sheets_csv.hpp"

#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovek {
namespace {

// A blank line here holds one space before its CR LF, three bytes in all; offsets into a record's
// text count on that.
std::string blank_lines(int count) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += " \r\n";
    }
    return lines;
}

// Ten eight-character cells of counter numbers, then ten of underscores. There is no line end,
// because the values follow on the same line.
const std::string numbers_and_underscores =
    "  0       1       2       3       4       5       6       7       8       9     "
    "_____   _____   _____   _____   _____   _____   _____   _____   _____   _____   ";

// A record as ".mark" writes it, with the ten value cells given as written.
std::string record(const std::string& name, const std::string& values,
                   const std::string& date = "03-14-2026") {
    return blank_lines(2) + "NAME....." + name + "\r\nDATE....." + date +
           "\r\nTIME ON..09:00:00\r\nTIME OFF.09:30:15\r\n" + blank_lines(1) +
           numbers_and_underscores + values + "\r\n";
}

// Each value is right-aligned in five characters and followed by three blanks, so 32767 just fills
// its cell.
const std::string some_values = "    0       7      -3       0       0       0       0       0  "
                                "     0   32767   ";
const std::string some_values_csv = "0,7,-3,0,0,0,0,0,0,32767";

// Rows are made with guarded cells, so a name such as -Cy comes out as '-Cy while a negative
// counter such as -3 stays a plain number.
std::vector<std::string> csv_of(const ReadSheet& sheet) {
    std::vector<std::string> lines;
    for (const SheetRecord& r : sheet.records) {
        lines.push_back(record_csv_line(r, CsvCells::guarded));
    }
    return lines;
}

TEST(RecordSheetsCsvTest, HeaderNamesTheFieldsInOrder) {
    EXPECT_EQ(records_csv_header(), "student name,date,time on,time off,counter 0,counter 1,"
                                    "counter 2,counter 3,counter 4,counter 5,counter 6,"
                                    "counter 7,counter 8,counter 9");
}

TEST(RecordSheetsCsvTest, GoodRecordsBecomeRows) {
    struct Case {
        std::string what;
        std::string sheet;
        std::vector<std::string> rows;
    };
    const std::string all_zero = "    0       0       0       0       0       0       0       0  "
                                 "     0       0   ";
    // A value too wide for its cell is written with a leading %, which the reader must drop:
    // %-32768 becomes -32768. A name holding a comma or quote is quoted with its quotes doubled,
    // and byte 0x81 becomes the two UTF-8 bytes of ü. The last case has empty lines for blank
    // ones, bare line feeds and no three trailing blanks, and must still read as a good record.
    const std::vector<Case> cases = {
        {"two records",
         record("Ann", some_values) + record("Bob", all_zero),
         {"Ann,03-14-2026,09:00:00,09:30:15," + some_values_csv,
          "Bob,03-14-2026,09:00:00,09:30:15,0,0,0,0,0,0,0,0,0,0"}},
        {"an empty sheet", "", {}},
        {"a five-digit negative value in its wider cell",
         record("Cy", "%-32768       -1       0       0       0       0       0       0       0  "
                      "     0   "),
         {"Cy,03-14-2026,09:00:00,09:30:15,-32768,-1,0,0,0,0,0,0,0,0"}},
        {"a name with a comma and a quote",
         record("Smith, \"Jo\"", all_zero),
         {"\"Smith, \"\"Jo\"\"\",03-14-2026,09:00:00,09:30:15,0,0,0,0,0,0,0,0,0,0"}},
        {"a name a spreadsheet would take as a formula, with negative counters",
         record("-Cy", some_values),
         {"'-Cy,03-14-2026,09:00:00,09:30:15," + some_values_csv}},
        {"an empty name",
         record("", all_zero),
         {",03-14-2026,09:00:00,09:30:15,0,0,0,0,0,0,0,0,0,0"}},
        {"a name in the PC's code page",
         record("J\x81rg", all_zero),
         {"J\xC3\xBCrg,03-14-2026,09:00:00,09:30:15,0,0,0,0,0,0,0,0,0,0"}},
        {"blanks taken away by an editor, and plain line ends",
         "\n\nNAME.....Di\nDATE.....03-14-2026\nTIME ON..09:00:00\nTIME OFF.09:30:15\n\n" +
             numbers_and_underscores + all_zero.substr(0, all_zero.size() - 3) + "\n",
         {"Di,03-14-2026,09:00:00,09:30:15,0,0,0,0,0,0,0,0,0,0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadSheet sheet = read_record_sheet(c.sheet);
        EXPECT_EQ(csv_of(sheet), c.rows);
        EXPECT_TRUE(sheet.damaged.empty());
    }
}

TEST(RecordSheetsCsvTest, OneSheetsCsvIsTheHeaderAndItsGoodRecordsGuarded) {
    // The stray line must leave no trace in the CSV: records_csv gives only the header and the
    // good rows, each ended by CR LF.
    std::string csv = records_csv(record("=Ann", some_values) + "damaged\r\n");
    EXPECT_EQ(csv, records_csv_header() + "\r\n'=Ann,03-14-2026,09:00:00,09:30:15," +
                       some_values_csv + "\r\n");
}

TEST(RecordSheetsCsvTest, DamagedRecordsAreSaidWithTheirLineAndSkipped) {
    struct Case {
        std::string what;
        std::string damaged_record;
        int line; // within the sheet, the good record before it taking lines 1 to 8
        std::string problem;
    };
    std::string good = record("Ann", some_values);
    // The first case replaces at offset 6, just past two blank lines of three bytes, so NAME
    // becomes NOME. The count of 99999 fits its five characters but not 16 bits, and is reported
    // as no number.
    const std::vector<Case> cases = {
        {"a label changed", record("Bob", some_values).replace(2 * 3, 4, "NOME"), 11,
         "the line does not start with NAME....."},
        {"a date not of its form", record("Bob", some_values, "3-14-2026"), 12,
         "'3-14-2026' is not of the form MM-DD-YYYY"},
        {"a counter value that is no number",
         record("Bob", "    0       x      -3       0       0       0       0       0       0   "
                       "32767   "),
         16, "the value of counter 1 is not a number"},
        {"the counter cells cut short", record("Bob", "    0       7   "), 16,
         "the value of counter 2 is cut short"},
        {"a counter past 16 bits",
         record("Bob", "99999       7      -3       0       0       0       0       0       0   "
                       "32767   "),
         16, "the value of counter 0 is not a number"},
        {"a blank line that holds text", record("Bob", some_values).replace(0, 1, "x"), 9,
         "a line that should be blank is not"},
        {"a line past the longest", record(std::string(longest_sheet_line, 'B'), some_values), 11,
         "the line is longer than 4096 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A good record on each side shows that damage costs only its own record: the reader must
        // find its place again and still return Cy.
        ReadSheet sheet = read_record_sheet(good + c.damaged_record + record("Cy", some_values));
        EXPECT_EQ(csv_of(sheet),
                  (std::vector<std::string>{"Ann,03-14-2026,09:00:00,09:30:15," + some_values_csv,
                                            "Cy,03-14-2026,09:00:00,09:30:15," + some_values_csv}));
        // An assertion rather than an expectation, since the next lines index the first element.
        ASSERT_EQ(sheet.damaged.size(), 1u);
        EXPECT_EQ(sheet.damaged[0].line, c.line);
        EXPECT_EQ(sheet.damaged[0].problem, c.problem);
    }
}

TEST(RecordSheetsCsvTest, ARecordCutOffAtTheEndOfTheSheet) {
    std::string cut = record("Bob", some_values);
    cut.resize(cut.find("TIME ON"));
    ReadSheet sheet = read_record_sheet(record("Ann", some_values) + cut);
    EXPECT_EQ(sheet.records.size(), 1u);
    ASSERT_EQ(sheet.damaged.size(), 1u);
    EXPECT_EQ(sheet.damaged[0].line, 13);
    EXPECT_EQ(sheet.damaged[0].problem, "the record stops before its eight lines");
}

// The longest line is read whole, with its CR; one byte more is a damaged record.
TEST(RecordSheetsCsvTest, ALineOfTheLongestIsRead) {
    // The label counts toward the limit, so the name is shorter than longest_sheet_line by the
    // label's nine bytes.
    std::string longest_name(longest_sheet_line - std::string("NAME.....").size(), 'A');
    ReadSheet sheet = read_record_sheet(record(longest_name, some_values));
    EXPECT_TRUE(sheet.damaged.empty());
    ASSERT_EQ(sheet.records.size(), 1u);
    EXPECT_EQ(sheet.records[0].student_name, longest_name);
    EXPECT_EQ(read_record_sheet(record(longest_name + "A", some_values)).damaged.size(), 1u);
}

// A sheet read in pieces of any size, as from a file, is read as its whole text is.
TEST(RecordSheetsCsvTest, ReadInPiecesAsWhole) {
    std::string good = record("Ann", some_values);
    // The sheets cover a line far past the limit, a stray line and a bad date between good
    // records, a record cut off at the end, and a name line with a new record begun before the
    // first is complete.
    const std::vector<std::string> sheets = {
        good + record(std::string(10000, 'x'), some_values) + good,
        good + "damaged\r\n" + record("Bob", some_values, "3-14-2026") + good + "\r\n",
        good + good.substr(0, good.find("TIME ON")),
        "NAME.....Ann\n \n \nNAME.....Bob\n" + good + " \n \n",
    };
    for (const std::string& text : sheets) {
        ReadSheet whole = read_record_sheet(text);
        // Single bytes part every CR from its LF, seven bytes break labels and values at shifting
        // places, and the largest piece is itself longer than a permitted line.
        for (std::size_t piece : {std::size_t{1}, std::size_t{7}, longest_sheet_line + 1}) {
            SCOPED_TRACE(std::to_string(piece) + "-byte pieces of a sheet of " +
                         std::to_string(text.size()));
            ReadSheet pieces;
            // The reader hands over its results through these two callbacks, which fill pieces by
            // reference, so pieces is declared first and outlives the reader.
            RecordSheetReader reader({
                [&](const SheetRecord& r) { pieces.records.push_back(r); },
                [&](const DamagedRecord& d) { pieces.damaged.push_back(d); },
            });
            for (std::size_t at = 0; at < text.size(); at += piece) {
                // The view's substr stops at the end of the text, so the last piece may be
                // shorter.
                reader.take_text(std::string_view(text).substr(at, piece));
            }
            // Only this call tells the reader that no more text will come, which it must know to
            // report a record cut off at the end.
            reader.end();
            EXPECT_EQ(csv_of(pieces), csv_of(whole));
            ASSERT_EQ(pieces.damaged.size(), whole.damaged.size());
            for (std::size_t i = 0; i < whole.damaged.size(); ++i) {
                EXPECT_EQ(pieces.damaged[i].line, whole.damaged[i].line);
                EXPECT_EQ(pieces.damaged[i].problem, whole.damaged[i].problem);
            }
        }
    }
}

// What ".mark" writes, read back: the layout of the writer and of the reader are one.
TEST(RecordSheetsCsvTest, ReadsWhatMarkWrites) {
    MemoryFileStore disk;
    // Counters carry over from one .mark to the next. Counter 2 is 41 in the first record and 40
    // after .dec in the second, while counter 9 goes to 32767 and one more wraps it to -32768, so
    // the second record also holds a value too wide for its cell.
    disk.put("L.TVK", ".resp     R.TXT\n.inc (2),41\n.mark\n.inc (9),32767\n.inc (9),1\n"
                      ".dec (2),1\n.mark\n");
    LessonRun lesson(disk, "Eve\n", "L.TVK");
    lesson.run();
    std::optional<std::string> written = disk.contents("R.TXT");
    ASSERT_TRUE(written);
    ReadSheet sheet = read_record_sheet(*written);
    EXPECT_TRUE(sheet.damaged.empty());
    ASSERT_EQ(sheet.records.size(), 2u);
    EXPECT_EQ(sheet.records[0].student_name, "Eve");
    EXPECT_EQ(sheet.records[0].counters[2], 41);
    EXPECT_EQ(sheet.records[1].counters[2], 40);
    EXPECT_EQ(sheet.records[1].counters[9], -32768);
    EXPECT_EQ(sheet.records[1].date, lesson.state.start_date);
}

} // namespace
} // namespace tovek
