/*
 * Cuts a byte string into key strings, two bytes long after a 0 and one otherwise.
 */
#include "support/scripted_keys.hpp"

namespace tovek {

std::string ScriptedKeys::wait_key() {
    if (at_ == bytes_.size()) {
        throw InputEnded();
    }
    char byte = bytes_[at_++];
    if (byte == '\n') {
        return key::enter;
    }
    if (byte == '\0') {
        // A closing 0 without its second byte counts as the end.
        if (at_ == bytes_.size()) {
            throw InputEnded();
        }
        return std::string(1, '\0') + bytes_[at_++];
    }
    return std::string(1, byte);
}

} // namespace tovek
