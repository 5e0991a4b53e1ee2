#pragma once

#include "machine/key.hpp"

#include <string_view>

namespace tovek {

// The modifiers held with a key pressed on the page, as the page gives them (bits).
namespace web_modifier {
constexpr int shift = 1;
constexpr int control = 2;
constexpr int alt = 4;
} // namespace web_modifier

// What one key pressed on the page does for the lesson. The PC keys are the ones the window
// and the terminal give for the same keys, so a lesson meets the same keys in all of them.
struct WebKeyPress {
    enum class Does {
        nothing,   // a key of the browser's, or one the PC has no key for
        gives_key, // `key`
        interrupts // Ctrl-C: the run ends as interrupted
    };
    Does does = Does::nothing;
    Key key{};

    bool operator==(const WebKeyPress&) const = default;
};

// A browser's key event: its `key` ("a", "é", "Enter", "ArrowUp", "F1", as UTF-8) with the
// modifiers held (`web_modifier` bits). A typed character reaches the lesson as its code page
// byte; one the PC cannot type gives nothing.
WebKeyPress web_key_press(std::string_view key, int modifiers);

} // namespace tovek
