/*
 * Turns a stream of bytes into keys, a buffer at a time. next_key decodes what next_byte takes,
 * and peek_byte refills the buffer only once it is used up, so the end of the input and stops are
 * noticed there.
 */
#include "frontends/headless/headless_keys.hpp"

#include "machine/run_end.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace tovek {

void HeadlessKeys::end_if_stopped() const {
    if (*stop_.requested) {
        throw RunEnded(RunStatus::interrupted);
    }
}

int HeadlessKeys::peek_byte() {
    while (at_ == size_ && !ended_) {
        end_if_stopped(); // a stop that came before the wait began
        before_read_();
        // A failed wait leaves the read to say why.
        wait_for(stop_, fd_, POLLIN, -1);
        ssize_t got = ::read(fd_, buffer_, sizeof buffer_);
        // A signal that asks for no stop only breaks the read, so the loop waits again.
        if (got < 0 && errno == EINTR) {
            end_if_stopped();
            continue;
        }
        if (got <= 0) {
            ended_ = true;
        } else {
            size_ = static_cast<std::size_t>(got);
            at_ = 0;
        }
    }
    // The cast keeps bytes 128 to 255 positive, so -1 can only mean the end.
    return at_ < size_ ? static_cast<unsigned char>(buffer_[at_]) : -1;
}

int HeadlessKeys::next_byte() {
    int byte = peek_byte();
    if (byte >= 0) {
        ++at_;
    }
    return byte;
}

Key HeadlessKeys::next_key() {
    for (;;) {
        int byte = next_byte();
        if (byte < 0) {
            throw RunEnded(RunStatus::input_ended);
        }
        // The flag is a member, so a 13 and 10 split between two reads still give one Enter, while
        // 10 10 gives two.
        bool pair_end = after_carriage_return_ && byte == '\n';
        after_carriage_return_ = byte == '\r';
        if (pair_end) {
            continue; // CR LF is one Enter
        }
        switch (byte) {
        case '\r':
        case '\n':
            return keys::enter;
        case 8:
        case 127:
            return keys::backspace;
        case 0: {
            // Taken raw: 0 13 is the key with scan code 13, not Enter.
            int scan = next_byte();
            if (scan < 0) {
                throw RunEnded(RunStatus::input_ended);
            }
            return Key::without_character(static_cast<uint8_t>(scan));
        }
        default:
            return Key::typed(static_cast<char>(byte));
        }
    }
}

} // namespace tovek
