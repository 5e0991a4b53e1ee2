/*
 * Runs programs as child processes and measures each one. Both ways of running a child set up its
 * standard input, take the start time, and pass the file actions to spawn, which uses and destroys
 * them; wait_for then collects the exit status and resource use of that one process. The repeated
 * runs are built on run_child and differ in how they order the runs and pick from the results.
 */
#include "process/child_run.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace tovek::bench {

namespace {
using Clock = std::chrono::steady_clock;

// Spawns the program with its standard input already in `actions`; the output goes nowhere.
pid_t spawn(const std::vector<std::string>& arguments, posix_spawn_file_actions_t& actions) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        // The pointers borrow the strings in `arguments`, which must hold at least the program's
        // name.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    // Destroyed before the check, so a failed start releases the actions too.
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        throw std::runtime_error("cannot start " + arguments.front());
    }
    return pid;
}

ChildCost wait_for(pid_t pid, Clock::time_point started) {
    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait before the child has ended; then it starts again.
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return cost_of(status, usage, std::chrono::duration<double>(Clock::now() - started).count());
}

double seconds_of(const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}
} // namespace

ChildCost cost_of(int status, const rusage& usage, double wall_seconds) {
    ChildCost cost;
    cost.wall_seconds = wall_seconds;
    cost.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    // Linux counts ru_maxrss in units of 1024 bytes: 50000 becomes 51.2 megabytes.
    cost.peak_megabytes = static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
    // A child killed by signal 9 gives 137, as a shell reports it.
    cost.exit_status = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
    return cost;
}

ChildCost run_child(const ChildCommand& command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, command.input.c_str(), O_RDONLY, 0);
    Clock::time_point started = Clock::now();
    pid_t pid = spawn(command.arguments, actions);
    return wait_for(pid, started);
}

ChildCost best_run(const ChildCommand& command, int runs) {
    // The first run is the one to beat, so there is a run even when `runs` is below 1.
    ChildCost best = run_child(command);
    for (int run = 1; run < runs; ++run) {
        ChildCost cost = run_child(command);
        if (cost.wall_seconds < best.wall_seconds) {
            best = cost;
        }
    }
    return best;
}

std::vector<RunTimes> side_by_side(const std::vector<ChildCommand>& commands, int runs) {
    std::vector<std::vector<ChildCost>> costs(commands.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t at = 0; at < commands.size(); ++at) {
            costs[at].push_back(run_child(commands[at]));
        }
    }
    std::vector<RunTimes> times;
    for (std::vector<ChildCost>& runs_of_one : costs) {
        std::sort(
            runs_of_one.begin(), runs_of_one.end(),
            [](const ChildCost& a, const ChildCost& b) { return a.wall_seconds < b.wall_seconds; });
        // Five runs take the third fastest as the median, four the slower of the middle two.
        // `runs` must be at least 1, or there is no front entry.
        times.push_back({runs_of_one.front(), runs_of_one[runs_of_one.size() / 2].wall_seconds});
    }
    return times;
}

ChildCost run_child_with_timed_input(const std::vector<std::string>& arguments,
                                     const std::vector<TimedInput>& input) {
    int keys[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
    // open and never see it end. The copy made by dup2 stays open.
    if (pipe2(keys, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keys[0], STDIN_FILENO);
    Clock::time_point started = Clock::now();
    pid_t pid = spawn(arguments, actions);
    // With the child's copy the only read end, writing after the child has gone fails at once.
    close(keys[0]);
    std::signal(SIGPIPE, SIG_IGN); // a child that ended early must not end the benchmark
    for (const TimedInput& step : input) {
        std::this_thread::sleep_for(step.pause);
        [[maybe_unused]] ssize_t written = write(keys[1], step.bytes.data(), step.bytes.size());
    }
    // Closed before the wait: a child that reads to the end of its input would otherwise never
    // finish.
    close(keys[1]);
    return wait_for(pid, started);
}

} // namespace tovek::bench
