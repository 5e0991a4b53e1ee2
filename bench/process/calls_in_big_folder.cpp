// Calls in a big folder: a lesson calling a one-line lesson over and over, in a folder of a few
// files and in one of 50,000, as a school's shared folder may be. A call should cost the same in
// both: nothing of it may look through the folder, the first call of a run no more than the
// others. A run's end looks through the folder once, after its last screen, for what killed
// runs left: the one-call run's time holds that look. Beside them, the folder of 50,000 made
// writable by its group, as a class's shared folder is, where a call stack file is taken aside
// before it is removed.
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
constexpr int one_call = 1;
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
    write_file(folder / "one.tvk", calling_lesson(one_call));
    write_file(folder / "few.tvk", calling_lesson(few_calls));
    write_file(folder / "many.tvk", calling_lesson(many_calls));
    write_file(folder / "SUB.TVK", ".sto\n");
    for (int other = 4; other < files; ++other) {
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

// What one call and its return cost in `folder`, from the medians of the two lengths; the
// runs of a folder are at `first` (one call), `first + 1` (few) and `first + 2` (many).
double seconds_a_call(const std::vector<RunTimes>& times, std::size_t first) {
    return (times[first + 2].median_seconds - times[first + 1].median_seconds) /
           (many_calls - few_calls);
}

std::string folder_line(const char* folder, const std::vector<RunTimes>& times, std::size_t first) {
    char line[160];
    std::snprintf(line, sizeof line, "%-14s %12s a call %12s a one-call run", folder,
                  as_milliseconds(seconds_a_call(times, first)).c_str(),
                  as_milliseconds(times[first].median_seconds).c_str());
    return line;
}
} // namespace

void report_calls_in_big_folder(const Programs& programs) {
    heading("Calls in a big folder: \".call\" and \".stop\" pairs, headless, the lesson's folder "
            "holding 4 files, 50,000, and 50,000 that its group may write to (median wall "
            "time of " +
            std::to_string(runs) + " runs; a call: " + std::to_string(many_calls) + " calls less " +
            std::to_string(few_calls) + "; a one-call run: the whole run)");
    const std::filesystem::path small = lesson_folder("calls-4", 4);
    const std::filesystem::path big = lesson_folder("calls-50000", big_folder_files);
    const std::filesystem::path shared = lesson_folder("calls-50000-shared", big_folder_files);
    std::filesystem::permissions(shared, std::filesystem::perms::all &
                                             ~std::filesystem::perms::others_write);
    std::vector<ChildCommand> commands;
    for (const std::filesystem::path* folder : {&small, &big, &shared}) {
        for (const char* lesson : {"one.tvk", "few.tvk", "many.tvk"}) {
            commands.push_back(run_in(programs, *folder, lesson));
        }
    }
    std::vector<RunTimes> times = side_by_side(commands, runs);
    const double call_ratio = seconds_a_call(times, 3) / seconds_a_call(times, 0);
    const double one_call_ratio = times[3].median_seconds / times[0].median_seconds;
    figure(folder_line("4 files", times, 0) + unless_ended_well(times[2].best));
    figure(folder_line("50,000 files", times, 3) + unless_ended_well(times[5].best));
    figure(folder_line("50,000 shared", times, 6) + unless_ended_well(times[8].best));
    figure("50,000 / 4 files: " + fixed(call_ratio, 2) + " a call   goal: 1.2 or less; " +
           fixed(one_call_ratio, 2) +
           " a one-call run, which at its end looks through the folder once for what killed "
           "runs left");
    figure("50,000 shared by the group / 4 files: " +
           fixed(seconds_a_call(times, 6) / seconds_a_call(times, 0), 2) + " a call");
    std::filesystem::remove_all(small);
    std::filesystem::remove_all(big);
    std::filesystem::remove_all(shared);
}

} // namespace tovek::bench
