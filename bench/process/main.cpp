// The whole-process benchmarks of tovek: each prints its figures beside the goal. Times are
// never judged here; the figures are for people.
#include "lessons/work_folder.hpp"
#include "process/whole_runs.hpp"

#include <cstdio>
#include <exception>

int main() {
    using namespace tovek::bench;
    try {
        WorkFolder folder;
        std::filesystem::current_path(folder.path()); // every lesson names its files from here
        write_file("keys", "x\n");                    // a run asks the student's name first
        const Programs programs{TOVEK_BENCH_TOVEK, TOVEK_BENCH_HELLO, TOVEK_BENCH_COMPARE};
        StartUp start_up = measure_start_up(programs);
        report_loop(programs, start_up);
        report_start_up(start_up);
        report_load(programs, start_up);
        report_text(programs, start_up);
        report_pager(programs);
        report_calls_in_big_folder(programs);
        bool terminal_built = terminal_interface_built(programs);
        report_idle(programs, terminal_built);
        report_terminal_output(programs, terminal_built);
        std::filesystem::current_path(folder.path().parent_path());
    } catch (const std::exception& problem) {
        std::fprintf(stderr, "tovek_bench_process: %s\n", problem.what());
        return 1;
    }
}
