#include "frontends/terminal/terminal_keys.hpp"

#include "machine/run_end.hpp"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace tovek {

namespace {
using Clock = std::chrono::steady_clock;

int milliseconds_until(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A negative timeout would make poll wait for ever, so a deadline already past counts as 0.
    return std::max(0, static_cast<int>(left.count()));
}
} // namespace

void TerminalKeys::read_waiting_bytes() {
    char buffer[256];
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    // Neither is an end of input: the caller's loop checks for a stop and polls again.
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (got <= 0) {
        throw RunEnded(RunStatus::interrupted); // the terminal has gone away
    }
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
}

std::optional<Key> TerminalKeys::take_key(std::optional<std::chrono::milliseconds> wait) {
    Clock::time_point deadline = Clock::now() + wait.value_or(std::chrono::milliseconds(0));
    for (;;) {
        if (*stop_.requested) {
            throw RunEnded(RunStatus::interrupted);
        }
        // Keys typed while the student cannot see the screen wait for it in the decoder.
        bool screen_seen = !before_wait_ || before_wait_();
        if (screen_seen) {
            std::optional<Key> key = decoder_.next_key();
            bool answered = decoder_.answers_came() && on_answers_;
            if (answered) {
                on_answers_(decoder_.answers());
            }
            if (key) {
                return key;
            }
            if (answered) {
                continue; // drawn again before the wait
            }
        }
        bool held = screen_seen && decoder_.holds_partial();
        int timeout = -1; // no end
        if (held) {
            timeout = static_cast<int>(decoder_.partial_wait().count());
        } else if (wait) {
            timeout = milliseconds_until(deadline);
        }
        Waited waited = wait_for(stop_, fd_, POLLIN, timeout);
        if (waited.ready) {
            read_waiting_bytes();
        } else if (waited.time_up && held) {
            decoder_.stop_waiting();
        } else if (waited.time_up) {
            return std::nullopt;
        } else if (waited.failure != 0) {
            throw RunEnded(RunStatus::interrupted);
        } // another signal, a resize say: the screen is brought up to date before the next wait
    }
}

} // namespace tovek
