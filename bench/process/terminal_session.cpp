/*
 * Starts a program on a pseudo-terminal and plays both the typist and the terminal on the other
 * side. The constructor forks: the child becomes the program, the parent keeps the terminal's
 * descriptor and the start time. Whatever `read_some` takes in goes through `answer_queries`,
 * which types the reply, so a query is answered only while somebody reads. `finish` reaps the
 * child and clears `pid_`, which leaves the destructor just the descriptor to close.
 */
#include "process/terminal_session.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tovek::bench {

namespace {
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

[[noreturn]] void become(const std::vector<std::string>& arguments) {
    // The last 0 keeps a TERM that is already set.
    setenv("TERM", "xterm-256color", 0);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    // Reached only when `execvp` fails. `_exit` skips the exit handlers and stdio buffers copied
    // from the parent; 127 is what shells report for a command not found.
    _exit(127);
}
} // namespace

TerminalSession::TerminalSession(const std::vector<std::string>& arguments) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    started_ = Clock::now();
    pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        throw std::runtime_error("cannot open a terminal for " + arguments.front());
    }
    if (pid_ == 0) {
        become(arguments);
    }
}

TerminalSession::~TerminalSession() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (terminal_ >= 0) {
        close(terminal_);
    }
}

void TerminalSession::type(std::string_view keys) {
    while (!keys.empty()) {
        ssize_t written = write(terminal_, keys.data(), keys.size());
        if (written <= 0) {
            return;
        }
        keys.remove_prefix(static_cast<std::size_t>(written));
    }
}

bool TerminalSession::read_some(milliseconds wait, std::string& into) {
    pollfd ready{terminal_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(wait.count())) <= 0) {
        return false;
    }
    char buffer[65536];
    ssize_t got = read(terminal_, buffer, sizeof buffer);
    if (got <= 0) {
        return false; // the program has closed the terminal
    }
    into.append(buffer, static_cast<std::size_t>(got));
    answer_queries(std::string_view(buffer, static_cast<std::size_t>(got)));
    return true;
}

void TerminalSession::answer_queries(std::string_view written) {
    constexpr std::string_view device_attributes = "\x1b[c";
    std::string seen = written_tail_ + std::string(written);
    for (std::size_t at = seen.find(device_attributes); at != std::string::npos;
         at = seen.find(device_attributes, at + 1)) {
        type("\x1b[?62;22c");
    }
    // At most two bytes stay, one fewer than the query has: a query cut in two is completed by the
    // next read, and one already answered cannot be found again.
    std::size_t kept = std::min(seen.size(), device_attributes.size() - 1);
    written_tail_ = seen.substr(seen.size() - kept);
}

std::string TerminalSession::read_until_quiet(milliseconds quiet, milliseconds longest) {
    std::string written;
    Clock::time_point give_up = Clock::now() + longest;
    while (Clock::now() < give_up && read_some(quiet, written)) {
    }
    return written;
}

ChildCost TerminalSession::finish(milliseconds grace) {
    Clock::time_point ask_to_stop = Clock::now() + grace;
    Clock::time_point make_stop = ask_to_stop + grace;
    int signal_sent = 0;
    int status = 0;
    rusage usage{};
    std::string ignored;
    // Reading goes on while the child lives, as a program blocked on a full terminal would never
    // end. With a grace of 1 s, SIGTERM goes out after 1 s and SIGKILL after 2 s, each once.
    while (wait4(pid_, &status, WNOHANG, &usage) == 0) {
        int due = Clock::now() > make_stop ? SIGKILL : Clock::now() > ask_to_stop ? SIGTERM : 0;
        if (due != signal_sent) {
            kill(pid_, due);
            signal_sent = due;
        }
        // On a closed terminal `read_some` returns at once; the sleep keeps the loop from spinning
        // until the child can be reaped.
        if (!read_some(milliseconds(20), ignored)) {
            std::this_thread::sleep_for(milliseconds(5));
        }
        ignored.clear();
    }
    pid_ = -1;
    return cost_of(status, usage, std::chrono::duration<double>(Clock::now() - started_).count());
}

} // namespace tovek::bench
