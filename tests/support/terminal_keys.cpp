/*
 * Decodes a terminal's bytes and writes the keys as plain strings that tests can compare.
 */
#include "support/terminal_keys.hpp"

#include "frontends/terminal/terminal_key_decoder.hpp"

#include <optional>

namespace tovek {

std::string written(Key key) {
    return key.has_character() ? std::string(1, static_cast<char>(key.character))
                               : std::string{'\0', static_cast<char>(key.scan_code)};
}

std::vector<std::string> terminal_keys(std::string_view bytes) {
    KeyDecoder decoder;
    decoder.feed(bytes);
    std::vector<std::string> keys;
    for (;;) {
        std::optional<Key> key = decoder.next_key();
        // A lone Esc could begin a longer sequence, so the decoder holds it back; as all bytes are
        // already fed, it is told to stop waiting.
        if (!key && decoder.holds_partial()) {
            decoder.stop_waiting();
            key = decoder.next_key();
        }
        if (!key) {
            return keys;
        }
        keys.push_back(written(*key));
    }
}

} // namespace tovek
