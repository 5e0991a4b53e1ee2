#include "frontends/terminal/terminal_keys.hpp"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <unistd.h>

namespace tovek {

namespace {
using Clock = std::chrono::steady_clock;

int milliseconds_until(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(0, static_cast<int>(left.count()));
}
} // namespace

void TerminalKeys::read_waiting_bytes() {
    char buffer[256];
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        return;
    }
    if (got <= 0) {
        throw KeyWaitInterrupted(); // the terminal has gone away
    }
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
}

std::optional<std::string> TerminalKeys::take_key(int wait_ms) {
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        if (interrupted_ && *interrupted_) {
            throw KeyWaitInterrupted();
        }
        bool screen_seen = !before_wait_ || before_wait_();
        while (std::optional<std::string> key = decoder_.next_key()) {
            if (screen_seen) {
                return key;
            }
        }
        bool held = decoder_.holds_partial();
        int timeout = held ? escape_wait_ms : wait_ms < 0 ? -1 : milliseconds_until(deadline);
        pollfd watched{fd_, POLLIN, 0};
        int ready = ::poll(&watched, 1, timeout);
        if (ready > 0) {
            read_waiting_bytes();
        } else if (ready == 0 && held) {
            decoder_.stop_waiting();
        } else if (ready == 0) {
            return std::nullopt;
        } else if (errno != EINTR) {
            throw KeyWaitInterrupted();
        }
    }
}

std::string TerminalKeys::wait_key() {
    return *take_key(-1);
}

std::string TerminalKeys::poll_key() {
    return take_key(poll_wait_ms).value_or("");
}

} // namespace tovek
