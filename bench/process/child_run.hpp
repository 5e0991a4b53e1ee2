#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace tovek::bench {

// What one run of a program cost, as the system counts it for a child process.
struct ChildCost {
    double wall_seconds = 0;
    double cpu_seconds = 0; // user and system
    double peak_megabytes = 0;
    int exit_status = 0; // 128 + the signal when a signal ended it
};

// The cost of a child that has ended with `status` after `wall_seconds`.
ChildCost cost_of(int status, const rusage& usage, double wall_seconds);

// A program run with standard input from a file and its output thrown away.
struct ChildCommand {
    std::vector<std::string> arguments; // the program first, looked up along PATH
    std::filesystem::path input = "/dev/null";
};

ChildCost run_child(const ChildCommand& command);
// The fastest of `runs` runs: other work on the machine only ever slows a run down.
ChildCost best_run(const ChildCommand& command, int runs);

// The fastest and the median wall time of a command's runs.
struct RunTimes {
    ChildCost best;
    double median_seconds = 0;
};
// Each command run `runs` times, the commands taking turns, so that other work on the machine
// weighs on all of them alike and their ratios can be trusted more than their times.
std::vector<RunTimes> side_by_side(const std::vector<ChildCommand>& commands, int runs);

// Bytes written to a child's standard input after a pause; the pipe stays open in between
// and is closed after the last.
struct TimedInput {
    std::chrono::milliseconds pause;
    std::string bytes;
};
ChildCost run_child_with_timed_input(const std::vector<std::string>& arguments,
                                     const std::vector<TimedInput>& input);

} // namespace tovek::bench
