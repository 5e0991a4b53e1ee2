#pragma once

#include "machine/key.hpp"

#include <SDL_keycode.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace tovek {

// What one key pressed in the window does. The PC keys are the ones the terminal gives for the
// same keys, so a lesson meets the same keys in either. Keys that type a character give it in
// their text (`typed_keys`), not here, so that no key reaches the lesson twice.
struct KeyPress {
    enum class Does {
        nothing,            // a key the lesson has no use for, or one that types text
        gives_key,          // `key`
        interrupts,         // Ctrl-C: the run ends as interrupted
        toggles_full_screen // F11 or Alt+Enter
    };
    Does does = Does::nothing;
    Key key{};
    // The text this key press types, if any, is not typed: the key did something already, or
    // it was pressed with the left Alt held, which makes a command key on the PC and no
    // character (the right Alt is AltGr on many layouts, and types).
    bool drops_its_text = false;

    bool operator==(const KeyPress&) const = default;
};

// A key pressed, as SDL names it (`key`), with the modifiers held then (SDL_Keymod bits).
KeyPress key_press(SDL_Keycode key, uint16_t modifiers);

// The keys that text typed into the window gives (UTF-8, as SDL hands it over): printable
// ASCII as itself, a character beyond ASCII as its code page byte; a character the PC cannot
// type, a control character or a broken byte gives nothing.
std::vector<Key> typed_keys(std::string_view utf8);

} // namespace tovek
