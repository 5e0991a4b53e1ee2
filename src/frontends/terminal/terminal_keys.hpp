#pragma once

#include "console/keyboard.hpp"
#include "frontends/terminal/terminal_key_decoder.hpp"

#include <csignal>
#include <functional>
#include <optional>
#include <string>

namespace tovek {

// The student's keys from the terminal. Every wait blocks in poll(2): a wait for a key until
// one comes or a signal arrives, a poll for at most a tenth of a second, and an Esc is held a
// moment to see whether a sequence follows it.
class TerminalKeys : public KeySource {
  public:
    static constexpr int poll_wait_ms = 100;
    static constexpr int escape_wait_ms = 50;

    TerminalKeys(int fd, KeyDecoder decoder, const volatile std::sig_atomic_t* interrupted)
        : fd_(fd), decoder_(std::move(decoder)), interrupted_(interrupted) {}

    // Runs before every wait and every key: brings the picture up to date and deals with
    // resizes. Keys that come while it says the student cannot see the screen are dropped.
    void set_before_wait(std::function<bool()> before_wait) {
        before_wait_ = std::move(before_wait);
    }

    std::string wait_key() override;
    std::string poll_key() override;

  private:
    // A key, or nothing when `wait_ms` passed without one (a negative wait has no end).
    std::optional<std::string> take_key(int wait_ms);
    void read_waiting_bytes();

    int fd_;
    KeyDecoder decoder_;
    const volatile std::sig_atomic_t* interrupted_;
    std::function<bool()> before_wait_;
};

} // namespace tovek
