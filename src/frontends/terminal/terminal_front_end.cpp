#include "frontends/terminal/terminal_front_end.hpp"

#include "frontends/native/signals.hpp"
#include "frontends/terminal/terminal_host.hpp"
#include "frontends/terminal/terminal_probe.hpp"
#include "frontends/terminal/terminal_session.hpp"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <unistd.h>

namespace tovek {

namespace {
std::string_view environment_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The last screen, as plain text on the terminal's own screen, so it can still be read after
// the run; empty rows at the bottom are left out.
void leave_last_screen(const std::string& text) {
    std::size_t end = text.find_last_not_of('\n');
    std::cout << (end == std::string::npos ? "" : text.substr(0, end + 1) + "\n") << std::flush;
}

// Most terminals open at 80 x 24, one row short of the PC's screen; many grow when asked.
void ask_to_grow(const TerminalSession& session) {
    TerminalSize size = session.size();
    if (size.rows < Screen::rows || size.columns < 80) {
        session.write("\x1b[8;" + std::to_string(std::max(size.rows, Screen::rows)) + ";" +
                      std::to_string(std::max(size.columns, 80)) + "t");
    }
}

// Where the terminal is to say what it can show, it is asked at once and drawn at once: its
// answers (if it ever gives any) come in among the student's keys, and the screen is drawn
// again with what they say. A multiplexer takes the APC query it does not know for a title:
// the one pushed when the terminal was taken is put back, and pushed again for the way out.
void ask_what_it_can_show(const TerminalSession& session, const TerminalFacts& facts,
                          TerminalGraphics asked) {
    if (asked == TerminalGraphics::cells) {
        return;
    }
    session.write(terminal_queries);
    if (facts.titles) {
        session.write("\x1b[23;0t\x1b[22;0t");
    }
}

std::string cannot_show(const TerminalFacts& facts) {
    std::string name = facts.name.empty() ? "TERM is not set" : "TERM=" + facts.name;
    return "this terminal (" + name +
           ") cannot show the lesson's screen; --headless runs the lesson line by line";
}
} // namespace

RunResult run_terminal(const CoreTable& core, DosFileStore& files, const FrontEndOptions& options) {
    TerminalFacts facts = read_terminal_facts(STDOUT_FILENO);
    if (!facts.cursor_addressing) {
        return {RunStatus::no_interface, cannot_show(facts)};
    }
    const volatile std::sig_atomic_t* stop_requested = catch_stop_signals();
    ColourDepth depth = choose_colour_depth(environment_text("NO_COLOR"),
                                            environment_text("COLORTERM"), facts.colours);
    StopSignals stop{stop_requested, stop_signal_set()};
    TerminalKeys keys(STDIN_FILENO, KeyDecoder(facts.key_sequences), stop);
    core.stop_file_waits(files, stop); // the module's own handlers
    RunResult result;
    std::string last_screen;
    {
        TerminalSession session(STDIN_FILENO, STDOUT_FILENO, facts);
        ask_to_grow(session);
        ask_what_it_can_show(session, facts, options.terminal_graphics);
        TerminalHost host(core, session, depth, facts.titles, options.terminal_graphics, keys,
                          stop_requested);
        result = core.run_session(host, files, options.session);
        last_screen = host.last_screen();
    } // the terminal is given back here, on every way out
    leave_last_screen(last_screen);
    return result;
}

} // namespace tovek
