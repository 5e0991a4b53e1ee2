// The benchmarks timed as whole processes: loop, start-up, load, text and pager.
#include "lessons/generated_lessons.hpp"
#include "lessons/work_folder.hpp"
#include "process/counter_loop.hpp"
#include "process/report.hpp"
#include "process/whole_runs.hpp"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tovek::bench {

namespace {
constexpr int start_up_runs = 201;
constexpr int short_loop_runs = 21;
constexpr int long_loop_runs = 11;
constexpr int counter_loop_runs = 21;
// The counter loop in two sizes: 3 million lines, where start-up still weighs, and 30 million,
// where the lines alone tell.
constexpr int short_loop_passes = 1000;
// `loop_lines_run` makes this 30,040,002 lines, and 3,004,002 for the short loop. Neither may pass
// the 32767 passes that `loop_lesson` allows.
constexpr int long_loop_passes = 10000;
constexpr int load_runs = 21;
constexpr int text_runs = 11;
constexpr int text_lines_a_pass = 1000;
constexpr int text_passes = 1000;
// At 80 bytes a line this comes to 1,250,000 lines.
constexpr int64_t pager_file_bytes = 100'000'000;
constexpr int pager_page_lines = 21;
constexpr int pager_runs = 5;

// Name and time are padded to fixed widths so that the rows of a heading line up. Text past 255
// characters is cut off by `snprintf`.
std::string row(const std::string& name, double seconds, const std::string& rest) {
    char text[256];
    std::snprintf(text, sizeof text, "%-10s %12s   %s", name.c_str(),
                  as_milliseconds(seconds).c_str(), rest.c_str());
    return text;
}

// Two decimals below 10, none from 10 on: 3 s against 2 s gives 1.50, 84 s against 2 s gives 42.
// Below 1 the first one named is the faster.
std::string ratio(const std::string& of, double seconds, double other_seconds) {
    return of + " = " + fixed(seconds / other_seconds, seconds / other_seconds < 10 ? 2 : 0);
}

// The ratio of two commands run side by side, of their medians and of their best runs.
std::string ratio(const std::string& of, const RunTimes& times, const RunTimes& other_times) {
    // This is the ratio of the two medians, not the median of ratios taken turn by turn.
    return ratio(of, times.median_seconds, other_times.median_seconds) + " (median), " +
           fixed(times.best.wall_seconds / other_times.best.wall_seconds, 2) + " (best)";
}

std::string median_of(const RunTimes& times) {
    return "median " + as_milliseconds(times.median_seconds);
}

// Lines a second once the start-up of a one-line lesson is taken off the whole run.
std::string lines_a_second(double lines, const ChildCost& run, const StartUp& start_up) {
    // Best run less best start-up: 3,004,002 lines in 0.101 s with a start-up of 0.001 s give
    // 30.04 M lines/s. The run has to outlast the start-up, since the difference is the divisor.
    double seconds = run.wall_seconds - start_up.tovek.best.wall_seconds;
    return fixed(lines / seconds / 1e6, 2) + " M lines/s";
}
} // namespace

// Lesson and key file may be relative names: the child inherits the current directory, which
// `main` has set to the work folder before any report runs.
ChildCommand headless(const Programs& programs, const std::string& lesson,
                      const std::filesystem::path& keys) {
    return {{programs.tovek, "--headless", lesson}, keys};
}

// Has to come before the loop, load and text reports, which take the start-up found here off their
// own times. The results are read in the order of the commands: tovek, then hello.
StartUp measure_start_up(const Programs& programs) {
    write_file("one.tvk", one_line_lesson());
    std::vector<RunTimes> times =
        side_by_side({headless(programs, "one.tvk"), {{programs.hello}}}, start_up_runs);
    return {times[0], times[1]};
}

void report_loop(const Programs& programs, const StartUp& start_up) {
    heading("1. Loop: the counter loop lesson, headless, output to /dev/null; tovek and Lua 5.4 "
            "run by turns (best wall time, whole process)");
    // Filled in the short pass of the loop below and kept for the bwbasic row after it.
    ChildCost short_loop; // tovek's best on the loop bwbasic runs
    for (int passes : {short_loop_passes, long_loop_passes}) {
        const std::string lesson = "loop" + std::to_string(passes) + ".tvk";
        write_file(lesson, loop_lesson(passes));
        const int runs = passes == short_loop_passes ? short_loop_runs : long_loop_runs;
        std::vector<RunTimes> times = side_by_side(
            {headless(programs, lesson),
             {{"lua5.4", (programs.compare / "loop.lua").string(), std::to_string(passes)}}},
            runs);
        const RunTimes& tovek = times[0];
        const RunTimes& lua = times[1];
        if (passes == short_loop_passes) {
            short_loop = tovek.best;
        }
        const int64_t lines = loop_lines_run(passes);
        figure(std::to_string(lines) + " lesson lines, " + std::to_string(runs) + " runs each:");
        // Only the lines a second have the start-up taken off. The ratio to Lua in the next row
        // compares whole processes, both start-ups included.
        figure(row("  tovek", tovek.best.wall_seconds,
                   median_of(tovek) + ", " + lines_a_second(lines, tovek.best, start_up) +
                       " (start-up taken off)" + unless_ended_well(tovek.best)));
        figure(row("  Lua 5.4", lua.best.wall_seconds,
                   median_of(lua) + ", " + ratio("tovek / Lua 5.4", tovek, lua) +
                       "   goal: 1 or less" + unless_ended_well(lua.best)));
        // Timed inside this process, so it holds no start-up while tovek's time does. That pushes
        // the ratio up, more in the short loop than in the long one.
        double limit = counter_loop_seconds(passes, counter_loop_runs);
        figure(row("  C++ loop", limit,
                   ratio("tovek / C++ loop", tovek.best.wall_seconds, limit) +
                       "   (the limit, in-process)"));
    }
    // One run, not the best of several. No pass count is handed over, so loop.bas itself has to
    // make `short_loop_passes` passes; otherwise the ratio would compare different work.
    ChildCost basic = run_child({{"bwbasic", (programs.compare / "loop.bas").string()}});
    figure(row("bwbasic", basic.wall_seconds,
               "the " + std::to_string(loop_lines_run(short_loop_passes)) + "-line loop, " +
                   ratio("tovek / bwbasic", short_loop.wall_seconds, basic.wall_seconds) +
                   unless_ended_well(basic)));
}

// Runs nothing: it prints what `measure_start_up` found earlier.
void report_start_up(const StartUp& start_up) {
    heading("2. Start-up: the whole process for a one-line lesson, headless, and a C++ hello, "
            "run by turns, " +
            std::to_string(start_up_runs) + " runs each (best wall time)");
    figure(row("tovek", start_up.tovek.best.wall_seconds,
               median_of(start_up.tovek) + ", " +
                   ratio("tovek / hello", start_up.tovek, start_up.hello) + "   goal: 1.5 or less" +
                   unless_ended_well(start_up.tovek.best)));
    figure(row("C++ hello", start_up.hello.best.wall_seconds,
               median_of(start_up.hello) + ", built with the same flags"));
}

void report_load(const Programs& programs, const StartUp& start_up) {
    std::string lesson = write_load_lesson(".");
    heading("3. Load: " + std::to_string(LoadLessonSize::lines) + " lines, " +
            std::to_string(LoadLessonSize::labels) + " labels, drills and variables, " +
            std::to_string(LoadLessonSize::copied_files) + " nested copied files");
    // No rival takes turns here, so the best of the runs stands alone.
    ChildCost run = best_run(headless(programs, lesson), load_runs);
    figure("load alone: LoadLesson/load_program in the in-process table above   goal: under 2 ms");
    // What remains after the start-up still includes running the 2,500 lines, so it is not the
    // load time that the in-process benchmark gives.
    figure(row("whole run", run.wall_seconds,
               "loaded and run to its end; less start-up " +
                   as_milliseconds(run.wall_seconds - start_up.tovek.best.wall_seconds) +
                   unless_ended_well(run)));
}

void report_text(const Programs& programs, const StartUp& start_up) {
    write_file("text.tvk", text_lesson(text_lines_a_pass, text_passes));
    const int lines = text_lines_a_pass * text_passes;
    heading("4. Text: " + std::to_string(lines) +
            " text lines with three variable references each, to /dev/null (" +
            std::to_string(text_lines_a_pass) + " lines shown " + std::to_string(text_passes) +
            " times); the same lines by Lua 5.4's io.write, run by turns, " +
            std::to_string(text_runs) + " runs each");
    // The Lua script is given the passes first and the lines second, the reverse of `text_lesson`.
    // Keep that in mind when changing either constant: while both are 1000, a mix-up would not
    // show.
    std::vector<RunTimes> times =
        side_by_side({headless(programs, "text.tvk"),
                      {{"lua5.4", (programs.compare / "text.lua").string(),
                        std::to_string(text_passes), std::to_string(text_lines_a_pass)}}},
                     text_runs);
    const RunTimes& tovek = times[0];
    const RunTimes& lua = times[1];
    // For the 1,000,000 lines the goal means 0.2 s or less after start-up.
    figure(row("tovek", tovek.best.wall_seconds,
               median_of(tovek) + ", " + lines_a_second(lines, tovek.best, start_up) +
                   " (start-up taken off)   goal: 5 M lines/s or more" +
                   unless_ended_well(tovek.best)));
    figure(row("Lua 5.4", lua.best.wall_seconds,
               median_of(lua) + ", " + ratio("tovek / Lua 5.4", tovek, lua) + "   goal: 1 or less" +
                   unless_ended_well(lua.best)));
}

void report_pager(const Programs& programs) {
    int64_t lines = write_long_text_file("long.txt", pager_file_bytes);
    write_file("pager.tvk", pager_lesson("long.txt"));
    // First the student's name, then one N for each full page, then a space. 1,250,000 lines at 21
    // a page give 59,523 N, with 17 lines over. `pager_page_lines` has to match what the pager
    // shows at a time, or the keys no longer fit the pages.
    std::string keys = "x\n" + std::string(lines / pager_page_lines, 'N') + " ";
    write_file("pager.keys", keys);
    heading("5. Pager: \".tex\" of a " + fixed(pager_file_bytes / 1e6, 0) + " MB text file (" +
            std::to_string(lines) + " lines), paged to its end with N, in each encoding; " +
            "Lua 5.4's plain copy of its lines; run by turns, " + std::to_string(pager_runs) +
            " runs each");
    auto pager = [&](const std::string& encoding) {
        ChildCommand command = headless(programs, "pager.tvk", "pager.keys");
        // The option goes in right after the program, which must stay first because it is the name
        // looked up and run. Otherwise the two pager commands are identical, so their ratio shows
        // the encoding setting alone.
        command.arguments.insert(command.arguments.begin() + 1, "--encoding=" + encoding);
        return command;
    };
    std::vector<RunTimes> times =
        side_by_side({pager("auto"),
                      pager("cp437"),
                      {{"lua5.4", (programs.compare / "copy_lines.lua").string(), "long.txt"}}},
                     pager_runs);
    // Nothing below reads the file again, so its 100 MB are freed before the later benchmarks
    // instead of with the work folder.
    std::filesystem::remove("long.txt");
    const RunTimes& detected = times[0];
    const RunTimes& code_page = times[1];
    const RunTimes& lua = times[2];
    // Counts a megabyte as 1,000,000 bytes and leaves the start-up in: the goal of 200 MB/s means
    // a whole run of 0.5 s or less.
    auto megabytes_a_second = [](const RunTimes& times) {
        return fixed(pager_file_bytes / 1e6 / times.best.wall_seconds, 1) + " MB/s";
    };
    figure(row("auto", detected.best.wall_seconds,
               median_of(detected) + ", " + megabytes_a_second(detected) + ", " +
                   ratio("auto / cp437", detected, code_page) + "   goal: 1.1 or less; " +
                   ratio("auto / Lua 5.4", detected, lua) + "   goal: 1 or less" +
                   unless_ended_well(detected.best)));
    figure(row("cp437", code_page.best.wall_seconds,
               median_of(code_page) + ", " + megabytes_a_second(code_page) +
                   "   goal: 200 MB/s or more; " + ratio("cp437 / Lua 5.4", code_page, lua) +
                   "   goal: 1 or less" + unless_ended_well(code_page.best)));
    figure(row("Lua 5.4", lua.best.wall_seconds,
               median_of(lua) + ", " + megabytes_a_second(lua) + unless_ended_well(lua.best)));
    // The larger peak of the two pager runs, each taken from its fastest run; Lua's is left out.
    // Staying under 10 MB with a 100 MB file means that the file is not held in memory whole.
    figure("peak memory " +
           fixed(std::max(detected.best.peak_megabytes, code_page.best.peak_megabytes), 1) +
           " MB   goal: under 10 MB");
}

} // namespace tovek::bench
