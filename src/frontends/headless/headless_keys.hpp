#pragma once

#include "machine/key.hpp"
#include "machine/stop_wait.hpp"

#include <cstddef>
#include <functional>

namespace tovek {

// Keys from a byte stream: 13 or 10 is Enter (CR LF once), 8 and 127 Backspace, 27 Esc, 0 and
// one more byte a key without a character; every other byte its own key. When the bytes run
// out the run ends (input ended); a stop asked for meanwhile ends it as interrupted.
// `before_read` runs before every read of the stream, that is whenever the keys typed ahead
// have all been taken. The stream is waited for in a way that a stop ends, also one that comes
// between that and the look at the flag.
class HeadlessKeys {
  public:
    HeadlessKeys(int fd, const StopSignals& stop, std::function<void()> before_read)
        : fd_(fd), stop_(stop), before_read_(std::move(before_read)) {}

    Key next_key();

  private:
    int next_byte(); // -1 at the end of the input
    int peek_byte();
    void end_if_stopped() const;

    int fd_;
    StopSignals stop_;
    std::function<void()> before_read_;
    char buffer_[4096];
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    bool ended_ = false;
    bool after_carriage_return_ = false;
};

} // namespace tovek
