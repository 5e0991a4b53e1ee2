#include "frontends/terminal/terminal_front_end.hpp"

#include "frontends/native/mounted_files.hpp"
#include "frontends/native/signals.hpp"
#include "frontends/terminal/terminal_host.hpp"
#include "frontends/terminal/terminal_session.hpp"
#include "run/session.hpp"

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
} // namespace

RunResult run_terminal(const FrontEndOptions& options) {
    const volatile std::sig_atomic_t* stop_requested = catch_stop_signals();
    TerminalFacts facts = read_terminal_facts(STDOUT_FILENO);
    ColourDepth depth = choose_colour_depth(environment_text("NO_COLOR"),
                                            environment_text("COLORTERM"), facts.colours);
    TerminalKeys keys(STDIN_FILENO, KeyDecoder(facts.key_sequences), stop_requested);
    DosFileStore files = mounted_files(options);
    RunResult result;
    std::string last_screen;
    {
        TerminalSession session(STDIN_FILENO, STDOUT_FILENO, facts);
        TerminalHost host(session, depth, keys, stop_requested);
        result = run_session(host, files, options.session);
        last_screen = host.last_screen();
    } // the terminal is given back here, on every way out
    leave_last_screen(last_screen);
    return result;
}

} // namespace tovek
