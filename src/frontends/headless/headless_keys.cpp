#include "frontends/headless/headless_keys.hpp"

#include <cerrno>
#include <unistd.h>

namespace tovek {

int HeadlessKeys::peek_byte() {
    while (at_ == size_ && !ended_) {
        if (before_wait_) {
            before_wait_();
        }
        if (interrupted_ && *interrupted_) {
            throw KeyWaitInterrupted(); // a stop that came before the wait began
        }
        ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
        if (got < 0 && errno == EINTR) {
            if (interrupted_ && *interrupted_) {
                throw KeyWaitInterrupted();
            }
            continue;
        }
        if (got <= 0) {
            ended_ = true;
        } else {
            size_ = static_cast<std::size_t>(got);
            at_ = 0;
        }
    }
    return at_ < size_ ? static_cast<unsigned char>(buffer_[at_]) : -1;
}

int HeadlessKeys::next_byte() {
    int byte = peek_byte();
    if (byte >= 0) {
        ++at_;
    }
    return byte;
}

std::string HeadlessKeys::wait_key() {
    for (;;) {
        int byte = next_byte();
        if (byte < 0) {
            throw InputEnded();
        }
        bool pair_end = after_carriage_return_ && byte == '\n';
        after_carriage_return_ = byte == '\r';
        if (pair_end) {
            continue; // CR LF is one Enter
        }
        switch (byte) {
        case '\r':
        case '\n':
            return key::enter;
        case 8:
        case 127:
            return key::backspace;
        case 0: {
            int scan = next_byte();
            if (scan < 0) {
                throw InputEnded();
            }
            return std::string(1, '\0') + static_cast<char>(scan);
        }
        default:
            return std::string(1, static_cast<char>(byte));
        }
    }
}

} // namespace tovek
