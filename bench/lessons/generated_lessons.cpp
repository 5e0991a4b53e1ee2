/*
 * Builds the benchmark lessons and writes the larger inputs to disk. The short lessons come back
 * as one string for the caller to save; the load lesson is put together as a list of lines, then
 * cut into a chain of files. LoadLessonSize sets its sizes, and the load benchmark checks the
 * loaded lesson against the same constants.
 */
#include "lessons/generated_lessons.hpp"

#include "lessons/work_folder.hpp"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace tovek::bench {

namespace {
std::string numbered(std::string_view prefix, int number) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return std::string(prefix) + digits;
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// One unit of the load lesson: a label, a variable, a drill performed once, text that shows
// the variable, and a jump over the next unit's label.
std::vector<std::string> load_unit(int number, bool last) {
    const std::string variable = "<" + numbered("v", number) + ">";
    std::vector<std::string> lines = {
        ":" + numbered("l", number),
        "." + variable + "=value " + std::to_string(number),
        ".define " + numbered("d", number),
        "Drill " + std::to_string(number) + " shows " + variable + ".",
        ".end",
        ".per     " + numbered("d", number),
    };
    for (int row = 1; row <= 5; ++row) {
        lines.push_back("Row " + std::to_string(row) + " of unit " + std::to_string(number) + ": " +
                        variable + " and once more " + variable + ".");
    }
    // The last unit has no label after it to jump to; unit 1 ends in ".got  l002".
    lines.push_back(last ? "The end." : ".got  " + numbered("l", number + 1));
    return lines;
}

std::vector<std::string> load_lesson_lines() {
    std::vector<std::string> lines;
    // A unit is 12 lines: six up to ".per", five rows and the closing line. So 2500 - 12 * 200
    // leaves 100 introduction rows; a change to load_unit's length must change the 12 too.
    const int introduction = LoadLessonSize::lines - 12 * LoadLessonSize::labels;
    for (int row = 1; row <= introduction; ++row) {
        lines.push_back("Introduction, row " + std::to_string(row) + ", before the first unit.");
    }
    for (int unit = 1; unit <= LoadLessonSize::labels; ++unit) {
        std::vector<std::string> unit_lines = load_unit(unit, unit == LoadLessonSize::labels);
        lines.insert(lines.end(), unit_lines.begin(), unit_lines.end());
    }
    return lines;
}
} // namespace

// A ".got" with a counter and one name jumps when the counter is 0, else the next line runs. An
// outer pass that is followed by another runs 3004 lines: ".inc", ":inner", 999 inner passes of
// three lines and one of two, then three from ".dec (2)" on.
std::string loop_lesson(int outer_passes) {
    return ".inc (2)," + std::to_string(outer_passes) +
           "\n"
           ":outer\n"
           ".inc (1),1000\n"
           ":inner\n"
           ".dec (1),1\n"
           ".got (1) done\n"
           ".got  inner\n"
           ":done\n"
           ".dec (2),1\n"
           ".got (2) finish\n"
           ".got  outer\n"
           ":finish\n"
           ".sto\n";
}

std::string one_line_lesson() {
    return "Hello.\n";
}

std::string text_lesson(int lines, int passes) {
    std::string text = ".<name>=Ann\n.<score>=42\n.<place>=the library\n";
    text += ".inc (1)," + std::to_string(passes) + "\n:again\n";
    for (int line = 1; line <= lines; ++line) {
        text +=
            "Line " + std::to_string(line) + ": <name> scored <score> points in <place> today.\n";
    }
    return text + ".dec (1),1\n.got (1) done\n.got  again\n:done\n.sto\n";
}

std::string pager_lesson(std::string_view name) {
    return ".tex      " + std::string(name) + "\n.sto\n";
}

// The last row's final "+" shows as a blank and leaves the cursor in the last column.
std::string full_screen_lesson() {
    std::string text = ".cle\n";
    for (int row = 0; row < 25; ++row) {
        std::string line;
        // Each row starts one letter later than the row above. The last has 78 letters and the
        // "+", 79 columns, so the cursor stands in the 80th.
        for (int column = 0; column < (row < 24 ? 80 : 78); ++column) {
            line += static_cast<char>('A' + (row + column) % 26);
        }
        text += line + (row < 24 ? "\n" : "+\n");
    }
    return text + ".acc <typed>\n.sto\n";
}

int64_t write_long_text_file(const std::filesystem::path& file, int64_t bytes) {
    std::ofstream out(file, std::ios::binary);
    std::string block;
    int64_t lines = 0;
    // Whole lines only: 200 bytes asked for give two lines, 160 bytes; under 80 gives an empty
    // file.
    for (int64_t written = 0; written + 80 <= bytes; written += 80) {
        char line[96];
        std::snprintf(line, sizeof line, "%-78.78s\r\n",
                      ("Line " + std::to_string(++lines) +
                       " of a long text file that the pager shows twenty-one lines at a time.")
                          .c_str());
        block.append(line, 80);
        if (block.size() >= (1 << 20)) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
    return lines;
}

std::string write_load_lesson(const std::filesystem::path& folder) {
    const std::vector<std::string> lines = load_lesson_lines();
    const int files = LoadLessonSize::copied_files + 1;
    // Rounded up: 2500 lines over 11 files make 228 each and leave 220 for the last, whose
    // computed end, 2508, std::min brings back to 2500.
    const std::size_t per_file = (lines.size() + files - 1) / files;
    for (int part = 0; part < files; ++part) {
        auto first =
            lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), per_file * part));
        auto last = lines.begin() +
                    static_cast<std::ptrdiff_t>(std::min(lines.size(), per_file * (part + 1)));
        std::vector<std::string> file_lines(first, last);
        // The copy stands last in its file, so the lines stay in order along the chain. These ten
        // lines come on top of the 2500 that the load benchmark expects.
        if (part + 1 < files) {
            file_lines.push_back(".copy " + numbered("part", part + 1) + ".tvk");
        }
        write_file(folder / (numbered("part", part) + ".tvk"), joined_lines(file_lines));
    }
    return numbered("part", 0) + ".tvk";
}

} // namespace tovek::bench
