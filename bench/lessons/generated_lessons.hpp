#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tovek::bench {

// The counter loop: `outer_passes` passes (at most 32767) of an inner loop of 1000 passes,
// three lesson lines each.
std::string loop_lesson(int outer_passes);
// Every line the loop runs: the inner passes, the outer lines, the labels it falls onto, ".sto".
constexpr int64_t loop_lines_run(int outer_passes) {
    return 3004 * int64_t{outer_passes} + 2;
}

std::string one_line_lesson();

// `lines` text lines, each with three variable references, shown `passes` times over.
std::string text_lesson(int lines, int passes);

// Shows the text file `name` page by page, then says thank-you.
std::string pager_lesson(std::string_view name);

// Fills every row of the screen, then waits for a typed line with the cursor in the last
// column of the last row.
std::string full_screen_lesson();

// Text in lines of 80 bytes (the CR LF included) up to `bytes`; returns the number of lines.
int64_t write_long_text_file(const std::filesystem::path& file, int64_t bytes);

// The sizes of the lesson that `write_load_lesson` writes.
struct LoadLessonSize {
    static constexpr int lines = 2500;
    static constexpr int labels = 200;
    static constexpr int drills = 200;
    static constexpr int variables = 200;
    static constexpr int copied_files = 10;
};

// A lesson of `LoadLessonSize`, the copied files each copying the next; returns the name of
// the lesson file, relative to `folder`.
std::string write_load_lesson(const std::filesystem::path& folder);

} // namespace tovek::bench
