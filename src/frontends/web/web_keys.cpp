#include "frontends/web/web_keys.hpp"

#include "machine/code_page.hpp"

#include <array>
#include <optional>

namespace tovek {

namespace {
struct NamedKey {
    std::string_view name;
    Key key;
};

// The keys without a character, and Enter, Backspace, Esc and Tab, by the names the browser
// gives them; each gives its PC key with any modifier held, as in the window. F11 is the
// browser's (full screen), as it is the window's.
constexpr std::array<NamedKey, 25> named_keys = {{
    {"Enter", keys::enter},
    {"Backspace", keys::backspace},
    {"Escape", keys::escape},
    {"Tab", Key::typed('\t')},
    {"ArrowUp", Key::without_character(scan_code::up_arrow)},
    {"ArrowDown", Key::without_character(scan_code::down_arrow)},
    {"ArrowLeft", Key::without_character(scan_code::left_arrow)},
    {"ArrowRight", Key::without_character(scan_code::right_arrow)},
    {"Home", Key::without_character(scan_code::home)},
    {"End", Key::without_character(scan_code::end)},
    {"PageUp", Key::without_character(scan_code::page_up)},
    {"PageDown", Key::without_character(scan_code::page_down)},
    {"Insert", Key::without_character(scan_code::insert)},
    {"Delete", Key::without_character(scan_code::delete_key)},
    {"F1", Key::without_character(scan_code::f1)},
    {"F2", Key::without_character(scan_code::f1 + 1)},
    {"F3", Key::without_character(scan_code::f1 + 2)},
    {"F4", Key::without_character(scan_code::f1 + 3)},
    {"F5", Key::without_character(scan_code::f1 + 4)},
    {"F6", Key::without_character(scan_code::f1 + 5)},
    {"F7", Key::without_character(scan_code::f1 + 6)},
    {"F8", Key::without_character(scan_code::f1 + 7)},
    {"F9", Key::without_character(scan_code::f1 + 8)},
    {"F10", Key::without_character(scan_code::f10)},
    {"F12", Key::without_character(scan_code::f12)},
}};

WebKeyPress gives(Key key) {
    return {WebKeyPress::Does::gives_key, key};
}

std::optional<Key> named_key(std::string_view name) {
    for (const NamedKey& named : named_keys) {
        if (named.name == name) {
            return named.key;
        }
    }
    return std::nullopt;
}

// The code page byte a key types: printable ASCII as itself, a character beyond ASCII by its
// code; nothing for a key name ("Shift", "Dead") or a character the PC lacks.
std::optional<uint8_t> typed_byte(std::string_view key) {
    if (key.size() == 1) {
        auto byte = static_cast<uint8_t>(key[0]);
        return byte >= 32 && byte <= 126 ? std::optional<uint8_t>(byte) : std::nullopt;
    }
    return typed_byte_of(key);
}

// Ctrl and a letter: the control code a terminal sends for it, which the terminal's keys then
// read as Backspace (Ctrl+H) or Enter (Ctrl+J, Ctrl+M) for those codes.
WebKeyPress control_letter(char letter) {
    switch (letter) {
    case 'c':
        return {WebKeyPress::Does::interrupts};
    case 'h':
        return gives(keys::backspace);
    case 'j':
    case 'm':
        return gives(keys::enter);
    default:
        return gives(Key::typed(static_cast<char>(letter - 'a' + 1)));
    }
}

char lower_letter(uint8_t byte) {
    if (byte >= 'A' && byte <= 'Z') {
        return static_cast<char>(byte - 'A' + 'a');
    }
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte) : '\0';
}
} // namespace

WebKeyPress web_key_press(std::string_view key, int modifiers) {
    const bool shift = (modifiers & web_modifier::shift) != 0;
    const bool control = (modifiers & web_modifier::control) != 0;
    const bool alt = (modifiers & web_modifier::alt) != 0;
    if (key == "Tab" && shift) {
        return gives(Key::without_character(scan_code::shift_tab));
    }
    if (std::optional<Key> named = named_key(key)) {
        return gives(*named);
    }
    std::optional<uint8_t> byte = typed_byte(key);
    if (!byte) {
        return {};
    }
    if (control && !alt && lower_letter(*byte) != '\0') {
        return control_letter(lower_letter(*byte));
    }
    // Ctrl or Alt with a character is the browser's shortcut (Ctrl++, Alt+F). AltGr comes as
    // Ctrl and Alt together, and a Mac's Option types characters beyond ASCII: those are typed.
    const bool shortcut = (control && !alt) || (alt && !control && *byte < 128);
    return shortcut ? WebKeyPress{} : gives(Key::typed(static_cast<char>(*byte)));
}

} // namespace tovek
