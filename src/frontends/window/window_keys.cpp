#include "frontends/window/window_keys.hpp"

#include "machine/code_page.hpp"

#include <optional>

namespace tovek {

namespace {
KeyPress gives(Key key) {
    return {KeyPress::Does::gives_key, key};
}

KeyPress gives_scan_code(uint8_t scan_code) {
    return gives(Key::without_character(scan_code));
}

// The cursor and editing keys, and the function keys but F11 (the window's own): what they
// give with any modifier held, as the terminal's sequences for them do.
std::optional<uint8_t> scan_code_of(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP:
        return scan_code::up_arrow;
    case SDLK_DOWN:
        return scan_code::down_arrow;
    case SDLK_LEFT:
        return scan_code::left_arrow;
    case SDLK_RIGHT:
        return scan_code::right_arrow;
    case SDLK_HOME:
        return scan_code::home;
    case SDLK_END:
        return scan_code::end;
    case SDLK_PAGEUP:
        return scan_code::page_up;
    case SDLK_PAGEDOWN:
        return scan_code::page_down;
    case SDLK_INSERT:
        return scan_code::insert;
    case SDLK_DELETE:
        return scan_code::delete_key;
    case SDLK_F12:
        return scan_code::f12;
    default:
        break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) {
        return static_cast<uint8_t>(scan_code::f1 + (key - SDLK_F1));
    }
    return std::nullopt;
}

// The keypad's cursor keys, which it has while it does not type digits.
std::optional<uint8_t> keypad_scan_code_of(SDL_Keycode key) {
    switch (key) {
    case SDLK_KP_8:
        return scan_code::up_arrow;
    case SDLK_KP_2:
        return scan_code::down_arrow;
    case SDLK_KP_4:
        return scan_code::left_arrow;
    case SDLK_KP_6:
        return scan_code::right_arrow;
    case SDLK_KP_7:
        return scan_code::home;
    case SDLK_KP_1:
        return scan_code::end;
    case SDLK_KP_9:
        return scan_code::page_up;
    case SDLK_KP_3:
        return scan_code::page_down;
    case SDLK_KP_0:
        return scan_code::insert;
    case SDLK_KP_PERIOD:
        return scan_code::delete_key;
    default:
        return std::nullopt;
    }
}

// Ctrl and a letter: the control code a terminal sends for it, which the terminal's keys then
// read as Backspace (Ctrl+H), Tab (Ctrl+I) or Enter (Ctrl+J, Ctrl+M) for those codes.
KeyPress control_letter(SDL_Keycode letter) {
    switch (letter) {
    case SDLK_c:
        return {KeyPress::Does::interrupts};
    case SDLK_h:
        return gives(keys::backspace);
    case SDLK_j:
    case SDLK_m:
        return gives(keys::enter);
    default:
        return gives(Key::typed(static_cast<char>(letter - SDLK_a + 1)));
    }
}

KeyPress key_action(SDL_Keycode key, uint16_t modifiers) {
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    const bool control = (modifiers & KMOD_CTRL) != 0;
    const bool alt = (modifiers & KMOD_ALT) != 0;
    switch (key) {
    case SDLK_F11:
        return {KeyPress::Does::toggles_full_screen};
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return alt ? KeyPress{KeyPress::Does::toggles_full_screen} : gives(keys::enter);
    case SDLK_BACKSPACE:
        return gives(keys::backspace);
    case SDLK_ESCAPE:
        return gives(keys::escape);
    case SDLK_TAB:
        return shift ? gives_scan_code(scan_code::shift_tab) : gives(Key::typed('\t'));
    default:
        break;
    }
    if (std::optional<uint8_t> scan_code = scan_code_of(key)) {
        return gives_scan_code(*scan_code);
    }
    // With Num Lock the keypad types digits (text), and Shift turns it the other way.
    const bool keypad_types_digits = ((modifiers & KMOD_NUM) != 0) != shift;
    if (!keypad_types_digits) {
        if (std::optional<uint8_t> scan_code = keypad_scan_code_of(key)) {
            return gives_scan_code(*scan_code);
        }
    }
    if (control && !alt && key >= SDLK_a && key <= SDLK_z) {
        return control_letter(key);
    }
    return {};
}
} // namespace

KeyPress key_press(SDL_Keycode key, uint16_t modifiers) {
    KeyPress press = key_action(key, modifiers);
    // A key press that did something has no text to type as well.
    press.drops_its_text = press.does != KeyPress::Does::nothing || (modifiers & KMOD_LALT) != 0;
    return press;
}

std::vector<Key> typed_keys(std::string_view utf8) {
    std::vector<Key> keys;
    std::size_t at = 0;
    while (at < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            if (lead >= 32 && lead <= 126) {
                keys.push_back(Key::typed(static_cast<char>(lead)));
            }
            ++at;
            continue;
        }
        std::size_t length = utf8_length_of(lead);
        std::size_t whole = 1;
        while (length != 0 && whole < length && at + whole < utf8.size() &&
               (static_cast<unsigned char>(utf8[at + whole]) & 0xC0) == 0x80) {
            ++whole;
        }
        if (length == 0 || whole < length) {
            at += whole; // a broken character: its bytes type nothing
            continue;
        }
        if (std::optional<uint8_t> byte = typed_byte_of(utf8.substr(at, length))) {
            keys.push_back(Key::typed(static_cast<char>(*byte)));
        }
        at += length;
    }
    return keys;
}

} // namespace tovek
