// The benchmarks of the terminal interface: an idle lesson and the bytes of a repaint.
#include "lessons/generated_lessons.hpp"
#include "lessons/work_folder.hpp"
#include "process/report.hpp"
#include "process/terminal_session.hpp"
#include "process/whole_runs.hpp"

namespace tovek::bench {

namespace {
using std::chrono::milliseconds;

constexpr milliseconds quiet(300); // the screen is drawn once nothing comes for this long
constexpr milliseconds longest(3000);
constexpr milliseconds idle_time(5000);
constexpr milliseconds grace(2000);

std::vector<std::string> on_terminal(const Programs& programs, const std::string& lesson) {
    return {programs.tovek, "--interface=terminal", lesson};
}

// Once the run is over the terminal interface waits for a key before it gives the terminal
// back: the run's end is drawn, a key pressed, and the program waited for.
ChildCost leave_at_the_end(TerminalSession& session) {
    // The end of the run has to be drawn first, or the key could go to the lesson instead.
    session.read_until_quiet(quiet, longest);
    session.type(" ");
    return session.finish(grace);
}

std::string cpu_share(const ChildCost& cost) {
    // The share is taken over the whole wall time: 0.03 s of CPU in 6 s gives "0.50 % of one core
    // (30.0 ms CPU in 6.00 s)".
    return fixed(100 * cost.cpu_seconds / cost.wall_seconds, 2) + " % of one core (" +
           as_milliseconds(cost.cpu_seconds) + " CPU in " + fixed(cost.wall_seconds, 2) + " s)";
}
} // namespace

// Finds out by trying: runs a one-line lesson on a terminal and looks for an escape character,
// which begins terminal control sequences. Output from before and after the name is typed counts
// alike; the exit status is not looked at.
bool terminal_interface_built(const Programs& programs) {
    write_file("one.tvk", one_line_lesson());
    TerminalSession session(on_terminal(programs, "one.tvk"));
    std::string written = session.read_until_quiet(quiet, longest);
    session.type("x\r");
    written += session.read_until_quiet(quiet, longest);
    session.finish(grace);
    return written.find('\x1b') != std::string::npos;
}

void report_idle(const Programs& programs, bool terminal_built) {
    write_file("short.txt", "The one line of a short text file.\r\n");
    write_file("idle.tvk", pager_lesson("short.txt"));
    if (terminal_built) {
        heading("6. Idle: a lesson waiting 5 s at the closing bar of \".tex\", terminal interface");
        TerminalSession session(on_terminal(programs, "idle.tvk"));
        session.read_until_quiet(quiet, longest);
        session.type("x\r");
        // The quiet time asked for is the full 5 s, because the usual 300 ms would end the wait
        // almost at once.
        session.read_until_quiet(idle_time, idle_time);
        // This key answers the closing bar; leave_at_the_end sends another for the end of the run.
        session.type(" ");
        ChildCost cost = leave_at_the_end(session);
        figure(cpu_share(cost) + ", the whole run   goal: under 1 %" + unless_ended_well(cost));
        return;
    }
    heading("6. Idle: a lesson waiting 5 s at the closing bar of \".tex\", HEADLESS (terminal "
            "interface not built yet): keys from a pipe that stays open");
    // Each pause comes before its bytes: the name is sent at once, then the open pipe stays silent
    // for 5 s until the blank answers the closing bar.
    ChildCost cost = run_child_with_timed_input({programs.tovek, "--headless", "idle.tvk"},
                                                {{milliseconds(0), "x\n"}, {idle_time, " "}});
    figure(cpu_share(cost) + ", the whole run   goal: under 1 %" + unless_ended_well(cost));
}

void report_terminal_output(const Programs& programs, bool terminal_built) {
    heading("7. Terminal output: bytes written to the terminal (80 x 25)");
    if (!terminal_built) {
        figure("terminal interface not built yet");
        return;
    }
    write_file("paint.tvk", full_screen_lesson());
    TerminalSession session(on_terminal(programs, "paint.tvk"));
    // Takes the sign-on screen's output out of the way, so the next read counts only what follows
    // the name.
    session.read_until_quiet(quiet, longest);
    session.type("x\r");
    std::size_t full_screen = session.read_until_quiet(quiet, longest).size();
    session.type("a");
    // The repaint has been read by now, so these bytes belong to the echo of the "a" alone.
    std::size_t one_character = session.read_until_quiet(quiet, longest).size();
    // Enter completes the line that ".acc" waits for, and the lesson goes on to ".sto".
    session.type("\r");
    ChildCost cost = leave_at_the_end(session);
    figure("full repaint (sign-on screen to 25 full rows): " + std::to_string(full_screen) +
           " bytes" + unless_ended_well(cost));
    figure("one-character change (a typed key echoed): " + std::to_string(one_character) +
           " bytes   goal: under 40 bytes");
}

} // namespace tovek::bench
