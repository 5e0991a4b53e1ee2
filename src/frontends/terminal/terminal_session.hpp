#pragma once

#include "frontends/terminal/terminal_facts.hpp"
#include "frontends/terminal/terminal_painter.hpp"

#include <csignal>
#include <string_view>
#include <termios.h>

namespace tovek {

// Holds the terminal for the run: raw keys, the alternate screen and the keypad mode, given
// back exactly as they were found on every way out (the destructor too). Ctrl-C still raises
// SIGINT, so a lesson that never waits for a key can be stopped. Ctrl-Z gives the terminal
// back and stops the run at once, even in the middle of a lesson line, and takes the terminal
// again when the run continues. One session at a time: the signal handlers share its state.
class TerminalSession {
  public:
    TerminalSession(int input_fd, int output_fd, const TerminalFacts& facts);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    void write(std::string_view bytes) const;
    TerminalSize size() const;
    // Deals with the continues and resizes that arrived since the last look; true when the
    // terminal must be drawn again from scratch.
    bool attend_to_signals();
    // Bytes that undo something the run set up, written first whenever the terminal is given
    // back (at a stop too).
    void give_back_also(std::string_view bytes);
    // Leaves the alternate screen and restores the modes; safe to call more than once.
    void give_back();

  private:
    int output_fd_;
    struct sigaction old_stop_ {};
    struct sigaction old_continue_ {};
    struct sigaction old_resize_ {};
};

} // namespace tovek
