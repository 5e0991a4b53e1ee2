/*
 * Turns scripted bytes into the keys a lesson waits for, one key per call and without regard to
 * the timeout.
 */
#include "support/scripted_host.hpp"

namespace tovek {

std::optional<Key> ScriptedHost::wait_key(std::optional<std::chrono::milliseconds>) {
    if (at_ == bytes_.size()) {
        throw RunEnded(RunStatus::input_ended);
    }
    char byte = bytes_[at_++];
    if (byte == '\n') {
        return keys::enter;
    }
    if (byte == '\0') {
        // A 0 as the last byte has no scan code after it, so it ends the input too.
        if (at_ == bytes_.size()) {
            throw RunEnded(RunStatus::input_ended);
        }
        return Key::without_character(static_cast<uint8_t>(bytes_[at_++]));
    }
    return Key::typed(byte);
}

} // namespace tovek
