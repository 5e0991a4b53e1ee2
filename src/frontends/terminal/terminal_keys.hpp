#pragma once

#include "frontends/terminal/terminal_key_decoder.hpp"
#include "machine/key.hpp"
#include "machine/stop_wait.hpp"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tovek {

// The student's keys from the terminal. Every wait lasts until a key comes, the time is up or
// a signal arrives, and the start of a sequence is held as long as the decoder says to see
// whether the rest follows. A stop asked for, also one that comes just as the wait begins, or
// a terminal that has gone away, ends the run as interrupted.
class TerminalKeys {
  public:
    TerminalKeys(int fd, KeyDecoder decoder, const StopSignals& stop)
        : fd_(fd), decoder_(std::move(decoder)), stop_(stop) {}

    // Runs before every wait and every key: brings the picture up to date and deals with
    // resizes. Keys that come while it says the student cannot see the screen are kept until
    // the student can.
    void set_before_wait(std::function<bool()> before_wait) {
        before_wait_ = std::move(before_wait);
    }

    // Runs when the terminal's answers to the queries have come in among the keys: the
    // screen is drawn again at once with what they say.
    void set_on_answers(std::function<void(const TerminalAnswers&)> on_answers) {
        on_answers_ = std::move(on_answers);
    }

    // A key, or nothing when `timeout` passed without one (without one, no end).
    std::optional<Key> take_key(std::optional<std::chrono::milliseconds> timeout);

  private:
    void read_waiting_bytes();

    int fd_;
    KeyDecoder decoder_;
    StopSignals stop_;
    std::function<bool()> before_wait_;
    std::function<void(const TerminalAnswers&)> on_answers_;
};

} // namespace tovek
