#pragma once

#include "console/keyboard.hpp"

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

namespace tovek {

// Keys from a byte stream: 13 or 10 is Enter (CR LF once), 8 and 127 Backspace, 27 Esc, 0 and
// one more byte a key without a character; every other byte its own key.
class HeadlessKeys : public KeySource {
  public:
    HeadlessKeys(int fd, const volatile std::sig_atomic_t* interrupted,
                 std::function<void()> before_wait)
        : fd_(fd), interrupted_(interrupted), before_wait_(std::move(before_wait)) {}

    std::string wait_key() override;
    // A script's keys are all there is: a poll takes the next one, waiting if need be.
    std::string poll_key() override { return wait_key(); }

  private:
    int next_byte(); // -1 at the end of the input
    int peek_byte();

    int fd_;
    const volatile std::sig_atomic_t* interrupted_;
    std::function<void()> before_wait_;
    char buffer_[4096];
    std::size_t size_ = 0;
    std::size_t at_ = 0;
    bool ended_ = false;
    bool after_carriage_return_ = false;
};

} // namespace tovek
