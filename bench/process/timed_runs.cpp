// The benchmarks timed as whole processes: loop, start-up, load, text and pager.
#include "lessons/generated_lessons.hpp"
#include "lessons/work_folder.hpp"
#include "process/counter_loop.hpp"
#include "process/report.hpp"
#include "process/whole_runs.hpp"

#include <cstdio>

namespace tovek::bench {

namespace {
constexpr int start_up_runs = 201;
constexpr int loop_runs = 5;
constexpr int lua_runs = 21;
constexpr int counter_loop_runs = 21;
constexpr int load_runs = 21;
constexpr int text_runs = 5;
constexpr int text_lines_a_pass = 1000;
constexpr int text_passes = 100;
constexpr int64_t pager_file_bytes = 100'000'000;
constexpr int pager_page_lines = 21;

std::string row(const std::string& name, double seconds, const std::string& rest) {
    char text[256];
    std::snprintf(text, sizeof text, "%-10s %12s   %s", name.c_str(),
                  as_milliseconds(seconds).c_str(), rest.c_str());
    return text;
}

std::string ratio(const std::string& of, double seconds, double other_seconds) {
    return of + " = " + fixed(seconds / other_seconds, seconds / other_seconds < 10 ? 2 : 0);
}

// Lines a second once the start-up of a one-line lesson is taken off the whole run.
std::string lines_a_second(double lines, const ChildCost& run, const StartUp& start_up) {
    double seconds = run.wall_seconds - start_up.tovek.wall_seconds;
    return fixed(lines / seconds / 1e6, 2) + " M lines/s";
}
} // namespace

ChildCommand headless(const Programs& programs, const std::string& lesson,
                      const std::filesystem::path& keys) {
    return {{programs.tovek, "--headless", lesson}, keys};
}

StartUp measure_start_up(const Programs& programs) {
    write_file("one.tvk", one_line_lesson());
    return {best_run(headless(programs, "one.tvk"), start_up_runs),
            best_run({{programs.hello}}, start_up_runs)};
}

void report_loop(const Programs& programs, const StartUp& start_up) {
    write_file("loop.tvk", loop_lesson());
    heading("1. Loop: the counter loop lesson, " + std::to_string(loop_lines_run) +
            " lesson lines, headless, output to /dev/null (best wall time, whole process)");
    ChildCost tovek = best_run(headless(programs, "loop.tvk"), loop_runs);
    ChildCost lua = best_run({{"lua5.4", (programs.compare / "loop.lua").string()}}, lua_runs);
    ChildCost basic = run_child({{"bwbasic", (programs.compare / "loop.bas").string()}});
    double limit = counter_loop_seconds(counter_loop_runs);
    figure(row("tovek", tovek.wall_seconds,
               lines_a_second(loop_lines_run, tovek, start_up) + " (start-up taken off)" +
                   unless_ended_well(tovek)));
    figure(row("Lua 5.4", lua.wall_seconds,
               ratio("tovek / Lua 5.4", tovek.wall_seconds, lua.wall_seconds) +
                   "   goal: 1 or less" + unless_ended_well(lua)));
    figure(row("bwbasic", basic.wall_seconds,
               ratio("tovek / bwbasic", tovek.wall_seconds, basic.wall_seconds) +
                   unless_ended_well(basic)));
    figure(
        row("C++ loop", limit,
            ratio("tovek / C++ loop", tovek.wall_seconds, limit) + "   (the limit, in-process)"));
}

void report_start_up(const StartUp& start_up) {
    heading("2. Start-up: the whole process for a one-line lesson, headless (best wall time)");
    figure(row("tovek", start_up.tovek.wall_seconds,
               ratio("tovek / hello", start_up.tovek.wall_seconds, start_up.hello.wall_seconds) +
                   "   goal: 2 or less" + unless_ended_well(start_up.tovek)));
    figure(row("C++ hello", start_up.hello.wall_seconds, "built with the same flags"));
}

void report_load(const Programs& programs, const StartUp& start_up) {
    std::string lesson = write_load_lesson(".");
    heading("3. Load: " + std::to_string(LoadLessonSize::lines) + " lines, " +
            std::to_string(LoadLessonSize::labels) + " labels, drills and variables, " +
            std::to_string(LoadLessonSize::copied_files) + " nested copied files");
    ChildCost run = best_run(headless(programs, lesson), load_runs);
    figure("load alone: LoadLesson/load_program in the in-process table above   goal: under 2 ms");
    figure(row("whole run", run.wall_seconds,
               "loaded and run to its end; less start-up " +
                   as_milliseconds(run.wall_seconds - start_up.tovek.wall_seconds) +
                   unless_ended_well(run)));
}

void report_text(const Programs& programs, const StartUp& start_up) {
    write_file("text.tvk", text_lesson(text_lines_a_pass, text_passes));
    const int lines = text_lines_a_pass * text_passes;
    heading("4. Text: " + std::to_string(lines) +
            " text lines with three variable references each, to /dev/null (" +
            std::to_string(text_lines_a_pass) + " lines shown " + std::to_string(text_passes) +
            " times)");
    ChildCost run = best_run(headless(programs, "text.tvk"), text_runs);
    figure(row("tovek", run.wall_seconds,
               lines_a_second(lines, run, start_up) +
                   " (start-up taken off)   goal: 5 M lines/s or more" + unless_ended_well(run)));
}

void report_pager(const Programs& programs) {
    int64_t lines = write_long_text_file("long.txt", pager_file_bytes);
    write_file("pager.tvk", pager_lesson("long.txt"));
    std::string keys = "x\n" + std::string(lines / pager_page_lines, 'N') + " ";
    write_file("pager.keys", keys);
    heading("5. Pager: \".tex\" of a " + fixed(pager_file_bytes / 1e6, 0) + " MB text file (" +
            std::to_string(lines) + " lines), paged to its end with N");
    ChildCost run = run_child(headless(programs, "pager.tvk", "pager.keys"));
    std::filesystem::remove("long.txt");
    figure(row("tovek", run.wall_seconds,
               fixed(pager_file_bytes / 1e6 / run.wall_seconds, 1) +
                   " MB/s   goal: 200 MB/s or more" + unless_ended_well(run)));
    figure("peak memory " + fixed(run.peak_megabytes, 1) + " MB   goal: under 10 MB");
}

} // namespace tovek::bench
