#include "frontends/terminal/terminal_session.hpp"

#include <cerrno>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tovek {

namespace {
// What the signal handlers need. The byte strings and modes are set before the handlers are
// installed and only read afterwards; everything a handler changes is a sig_atomic_t.
struct HeldTerminal {
    int input_fd = -1;
    int output_fd = -1;
    termios original_modes{};
    termios raw_modes{};
    std::string take_over_bytes;
    std::string give_back_bytes;
    volatile std::sig_atomic_t held = 0;
    volatile std::sig_atomic_t writing = 0; // a stop now would cut a sequence in two
    volatile std::sig_atomic_t stop_waiting = 0;
    volatile std::sig_atomic_t continued = 0;
    volatile std::sig_atomic_t resized = 0;
};

HeldTerminal& held_terminal() {
    static HeldTerminal terminal;
    return terminal;
}

// From here to note_job_signal, the handler's reach: async-signal-safe calls only.
void write_all(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // the terminal has gone away; the run ends through the hang-up
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
}

void take_terminal(HeldTerminal& terminal) {
    tcsetattr(terminal.input_fd, TCSADRAIN, &terminal.raw_modes);
    write_all(terminal.output_fd, terminal.take_over_bytes.data(), terminal.take_over_bytes.size());
    terminal.held = 1;
}

// Under another program (make, a script) the shell may take the terminal back as soon as
// that program has stopped, before we have: SIGTTOU is held off meanwhile, or giving the
// terminal back would stop us once more and the run would need continuing twice.
void give_terminal_back(HeldTerminal& terminal) {
    sigset_t terminal_output;
    sigemptyset(&terminal_output);
    sigaddset(&terminal_output, SIGTTOU);
    sigset_t old_mask;
    sigprocmask(SIG_BLOCK, &terminal_output, &old_mask);
    write_all(terminal.output_fd, terminal.give_back_bytes.data(), terminal.give_back_bytes.size());
    tcsetattr(terminal.input_fd, TCSAFLUSH, &terminal.original_modes);
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
}

void note_job_signal(int signal_number);

void catch_signal(int signal_number, struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = note_job_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a wait for a key wakes up and repaints
    sigaction(signal_number, &action, old);
}

// Stops the process as Ctrl-Z would have without us, the terminal given back meanwhile.
void stop_here(HeldTerminal& terminal) {
    bool was_held = terminal.held != 0;
    if (was_held) {
        terminal.held = 0;
        give_terminal_back(terminal);
    }
    struct sigaction stop_as_usual {};
    stop_as_usual.sa_handler = SIG_DFL;
    sigemptyset(&stop_as_usual.sa_mask);
    sigaction(SIGTSTP, &stop_as_usual, nullptr);
    sigset_t stop_signal;
    sigemptyset(&stop_signal);
    sigaddset(&stop_signal, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);
    raise(SIGTSTP); // stopped here until the shell continues the run
    catch_signal(SIGTSTP, nullptr);
    if (was_held) {
        take_terminal(terminal);
    }
}

void note_job_signal(int signal_number) {
    int saved_errno = errno;
    HeldTerminal& terminal = held_terminal();
    if (signal_number == SIGTSTP) {
        if (terminal.writing) {
            terminal.stop_waiting = 1;
        } else {
            stop_here(terminal);
        }
    } else if (signal_number == SIGCONT) {
        terminal.continued = 1;
    } else {
        terminal.resized = 1;
    }
    errno = saved_errno;
}

// Runs `change` with Ctrl-Z held off, so the terminal never gets half a sequence; a stop
// that came meanwhile happens right after.
template <typename Change> void without_stops(HeldTerminal& terminal, Change change) {
    terminal.writing = 1;
    change();
    terminal.writing = 0;
    if (terminal.stop_waiting) {
        terminal.stop_waiting = 0;
        stop_here(terminal);
    }
}

termios raw_modes(const termios& original) {
    termios modes = original;
    modes.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_cflag |= CS8;
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    modes.c_cc[VQUIT] = _POSIX_VDISABLE; // Ctrl-\ would end the run without giving back
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}
} // namespace

TerminalSession::TerminalSession(int input_fd, int output_fd, const TerminalFacts& facts)
    : output_fd_(output_fd) {
    HeldTerminal& terminal = held_terminal();
    terminal.input_fd = input_fd;
    terminal.output_fd = output_fd;
    tcgetattr(input_fd, &terminal.original_modes);
    terminal.raw_modes = raw_modes(terminal.original_modes);
    // The window's title is pushed on the terminal's stack, so the one we set goes with us.
    std::string push_title = facts.titles ? "\x1b[22;0t" : "";
    std::string pop_title = facts.titles ? "\x1b[23;0t" : "";
    terminal.take_over_bytes = facts.enter_alternate_screen + facts.keypad_on + push_title;
    terminal.give_back_bytes =
        "\x1b[0m\x1b[?25h" + pop_title + facts.keypad_off + facts.leave_alternate_screen;
    terminal.stop_waiting = 0;
    terminal.continued = 0;
    terminal.resized = 0;
    catch_signal(SIGTSTP, &old_stop_);
    catch_signal(SIGCONT, &old_continue_);
    catch_signal(SIGWINCH, &old_resize_);
    without_stops(terminal, [&terminal] { take_terminal(terminal); });
}

TerminalSession::~TerminalSession() {
    give_back();
    sigaction(SIGTSTP, &old_stop_, nullptr);
    sigaction(SIGCONT, &old_continue_, nullptr);
    sigaction(SIGWINCH, &old_resize_, nullptr);
}

void TerminalSession::write(std::string_view bytes) const {
    without_stops(held_terminal(),
                  [this, bytes] { write_all(output_fd_, bytes.data(), bytes.size()); });
}

// Terminals that know their pixels give them with the cells; the few pixels of a border are
// lost in the division.
TerminalSize TerminalSession::size() const {
    winsize window{};
    if (ioctl(output_fd_, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) {
        return {};
    }
    TerminalSize size{window.ws_row, window.ws_col};
    size.cell = {window.ws_xpixel / window.ws_col, window.ws_ypixel / window.ws_row};
    return size;
}

void TerminalSession::give_back_also(std::string_view bytes) {
    HeldTerminal& terminal = held_terminal();
    without_stops(terminal, [&terminal, bytes] { terminal.give_back_bytes.insert(0, bytes); });
}

void TerminalSession::give_back() {
    HeldTerminal& terminal = held_terminal();
    without_stops(terminal, [&terminal] {
        if (terminal.held) {
            terminal.held = 0;
            give_terminal_back(terminal);
        }
    });
}

bool TerminalSession::attend_to_signals() {
    HeldTerminal& terminal = held_terminal();
    bool redraw = false;
    if (terminal.continued) {
        // Continued after a stop, ours or one from outside: the shell may have changed the
        // modes and the screen meanwhile.
        terminal.continued = 0;
        without_stops(terminal, [&terminal] {
            if (terminal.held) {
                take_terminal(terminal);
            }
        });
        redraw = true;
    }
    if (terminal.resized) {
        terminal.resized = 0;
        redraw = true;
    }
    return redraw;
}

} // namespace tovek
