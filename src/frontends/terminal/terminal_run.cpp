#include "frontends/terminal/terminal_run.hpp"

#include "core/interpreter_state.hpp"
#include "frontends/mounted_files.hpp"
#include "frontends/run_outputs.hpp"
#include "frontends/screen_dump.hpp"
#include "frontends/signals.hpp"
#include "frontends/terminal/terminal_display.hpp"
#include "frontends/terminal/terminal_keys.hpp"
#include "frontends/terminal/terminal_session.hpp"

#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace tovek {

namespace {
std::string_view environment_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The run is over; a message on the screen (the thank-you, a fatal report, a language
// error) stays until the student has read it and pressed a key. Without a status line the
// student could not be told to press one, and the screen left after the run says it all.
// Ctrl-C there still ends the run as interrupted.
void let_student_read(TerminalDisplay& display, TerminalKeys& keys, RunResult& result) {
    if (!display.shows_status()) {
        return;
    }
    display.set_note("The run has ended: press any key to leave");
    try {
        keys.wait_key();
    } catch (const KeyWaitInterrupted&) {
        result = {RunStatus::interrupted, "interrupted"};
    }
}

RunResult run_in_terminal(Interpreter& state, TerminalKeys& keys, const TerminalFacts& facts) {
    ColourDepth depth = choose_colour_depth(environment_text("NO_COLOR"),
                                            environment_text("COLORTERM"), facts.colours);
    TerminalSession session(STDIN_FILENO, STDOUT_FILENO, facts);
    Screen& screen = state.machine.screen;
    TerminalDisplay display(session, depth, screen);
    screen.set_watcher(&display);
    keys.set_before_wait([&display] { return display.refresh(); });
    state.machine.while_running([&display] { display.refresh_now_and_then(); });
    RunResult result = run(state);
    if (result.status != RunStatus::interrupted) {
        let_student_read(display, keys, result);
    }
    keys.set_before_wait(nullptr);
    state.machine.while_running(nullptr);
    screen.set_watcher(nullptr);
    return result;
}

// The last screen, as plain text on the terminal's own screen, so it can still be read after
// the run; empty rows at the bottom are left out.
void leave_last_screen(const Screen& screen) {
    std::string text = screen_dump(screen);
    std::size_t end = text.find_last_not_of('\n');
    std::cout << (end == std::string::npos ? "" : text.substr(0, end + 1) + "\n") << std::flush;
}

void finish(const Screen& screen, const RunOptions& options, RunResult& result) {
    leave_last_screen(screen);
    write_run_outputs(screen, options, result);
}
} // namespace

RunResult run_terminal(const RunOptions& options) {
    const volatile std::sig_atomic_t* interrupted = catch_stop_signals();
    TerminalFacts facts = read_terminal_facts(STDOUT_FILENO);
    TerminalKeys keys(STDIN_FILENO, KeyDecoder(facts.key_sequences), interrupted);
    DosFileStore files = mounted_files(options);
    Machine machine(keys, files, options.machine);
    machine.watch_interrupts(interrupted);
    Interpreter state(machine);
    state.max_steps = options.max_steps;

    RunResult result;
    try {
        result = run_in_terminal(state, keys, facts);
    } catch (...) {
        // Caught so that the stack unwinds and the session gives the terminal back before
        // the failure goes on.
        finish(machine.screen, options, result);
        throw;
    }
    finish(machine.screen, options, result);
    return result;
}

} // namespace tovek
