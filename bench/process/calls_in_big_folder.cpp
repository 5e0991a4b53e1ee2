// Calls in a big folder: a lesson calling a one-line lesson over and over, in a folder of a few
// files and in one of 50,000, as a school's shared folder may be. A call should cost the same in
// both: nothing of it may look through the folder.
#include "lessons/work_folder.hpp"
#include "process/report.hpp"
#include "process/whole_runs.hpp"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace tovek::bench {

namespace {
constexpr int runs = 7;
// Two lengths of the same lesson: their difference is what the calls cost, start-up, the
// lesson's load and anything done once a run cancelling.
constexpr int few_calls = 100;
constexpr int many_calls = 1100;
constexpr int big_folder_files = 50'000;

// `calls` pairs of ".call" and ".stop".
std::string calling_lesson(int calls) {
    return ".inc (1)," + std::to_string(calls) +
           "\n"
           ":again\n"
           ".call SUB.TVK\n"
           ".dec (1),1\n"
           ".got (1) done\n"
           ".got  again\n"
           ":done\n"
           ".sto\n";
}

// A folder holding the lessons, and as many other files as it takes to have `files` in all.
std::filesystem::path lesson_folder(const std::string& name, int files) {
    std::filesystem::path folder = std::filesystem::absolute(name);
    std::filesystem::create_directory(folder);
    write_file(folder / "few.tvk", calling_lesson(few_calls));
    write_file(folder / "many.tvk", calling_lesson(many_calls));
    write_file(folder / "SUB.TVK", ".sto\n");
    for (int other = 3; other < files; ++other) {
        write_file(folder / ("student" + std::to_string(other) + ".txt"), "");
    }
    return folder;
}

// A run in `folder`, the current folder of the lesson and its call stack files.
ChildCommand run_in(const Programs& programs, const std::filesystem::path& folder,
                    const std::string& lesson) {
    return {{"env", "-C", folder.string(), programs.tovek, "--headless", lesson},
            std::filesystem::absolute("keys")};
}

// What one call and its return cost in `folder`, from the medians of the two lengths.
double seconds_a_call(const std::vector<RunTimes>& times, std::size_t first) {
    return (times[first + 1].median_seconds - times[first].median_seconds) /
           (many_calls - few_calls);
}
} // namespace

void report_calls_in_big_folder(const Programs& programs) {
    heading("Calls in a big folder: \".call\" and \".stop\" pairs, headless, the lesson's folder "
            "holding 4 files and 50,000 (median wall time of " +
            std::to_string(runs) + " runs, " + std::to_string(many_calls) + " calls less " +
            std::to_string(few_calls) + ")");
    const std::filesystem::path small = lesson_folder("calls-4", 4);
    const std::filesystem::path big = lesson_folder("calls-50000", big_folder_files);
    std::vector<RunTimes> times =
        side_by_side({run_in(programs, small, "few.tvk"), run_in(programs, small, "many.tvk"),
                      run_in(programs, big, "few.tvk"), run_in(programs, big, "many.tvk")},
                     runs);
    const double in_small = seconds_a_call(times, 0);
    const double in_big = seconds_a_call(times, 2);
    char line[256];
    std::snprintf(line, sizeof line, "%-14s %12s a call%s", "4 files",
                  as_milliseconds(in_small).c_str(), unless_ended_well(times[1].best).c_str());
    figure(line);
    std::snprintf(line, sizeof line,
                  "%-14s %12s a call, 50,000 / 4 files = %s   goal: 1.2 or less%s", "50,000 files",
                  as_milliseconds(in_big).c_str(), fixed(in_big / in_small, 2).c_str(),
                  unless_ended_well(times[3].best).c_str());
    figure(line);
    std::filesystem::remove_all(small);
    std::filesystem::remove_all(big);
}

} // namespace tovek::bench
