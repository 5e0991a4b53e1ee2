#include "frontends/web/web_keys.hpp"

#include "support/terminal_keys.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tovek {
namespace {

using Does = WebKeyPress::Does;
constexpr int shift = web_modifier::shift;
constexpr int control = web_modifier::control;
constexpr int alt = web_modifier::alt;

std::vector<std::string> page_keys(std::string_view key, int modifiers) {
    WebKeyPress press = web_key_press(key, modifiers);
    if (press.does != Does::gives_key) {
        return {};
    }
    return {written(press.key)};
}

struct SameKeyCase {
    std::string key;
    int modifiers;
    std::string terminal_sends;
};

// A key pressed on the page gives the lesson what the same key gives it at a terminal.
TEST(WebKeys, AreTheKeysTheTerminalGives) {
    const std::vector<SameKeyCase> cases = {
        {"a", 0, "a"},
        {"A", shift, "A"},
        {" ", 0, " "},
        {"~", shift, "~"},
        {"Enter", 0, "\r"},
        {"Backspace", 0, "\x7f"},
        {"Escape", 0, "\x1b"},
        {"Tab", 0, "\t"},
        {"Tab", shift, "\x1b[Z"},
        {"ArrowUp", 0, "\x1b[A"},
        {"ArrowDown", 0, "\x1b[B"},
        {"ArrowRight", 0, "\x1b[C"},
        {"ArrowLeft", 0, "\x1b[D"},
        {"ArrowLeft", control, "\x1b[1;5D"},
        {"Home", 0, "\x1b[H"},
        {"End", 0, "\x1b[F"},
        {"PageUp", 0, "\x1b[5~"},
        {"PageDown", 0, "\x1b[6~"},
        {"Insert", 0, "\x1b[2~"},
        {"Delete", 0, "\x1b[3~"},
        {"F1", 0, "\x1bOP"},
        {"F4", 0, "\x1bOS"},
        {"F5", 0, "\x1b[15~"},
        {"F10", 0, "\x1b[21~"},
        {"F12", 0, "\x1b[24~"},
        {"a", control, "\x01"},
        {"Z", control | shift, "\x1a"},
        {"h", control, "\x08"},
        {"m", control, "\r"},
        {"j", control, "\n"},
        {"\xC3\xA9", 0, "\xC3\xA9"},         // é, code page 130
        {"\xC2\xA3", 0, "\xC2\xA3"},         // £
        {"\xE2\x82\xAC", control | alt, ""}, // € (AltGr): no code in the code page
    };
    for (const SameKeyCase& c : cases) {
        EXPECT_EQ(page_keys(c.key, c.modifiers), terminal_keys(c.terminal_sends))
            << c.key << " with " << c.modifiers;
    }
}

struct PressCase {
    std::string key;
    int modifiers;
    WebKeyPress press;
};

TEST(WebKeys, LeaveTheBrowsersOwnKeysToIt) {
    const std::vector<PressCase> cases = {
        {"Shift", shift, {}},
        {"Control", control, {}},
        {"Dead", 0, {}},
        {"Unidentified", 0, {}},
        {"F11", 0, {}},                                           // full screen
        {"+", control, {}},                                       // zoom
        {"f", alt, {}},                                           // a menu
        {"c", control, {Does::interrupts}},                       // as Ctrl-C at a terminal
        {"\xC3\xA5", alt, {Does::gives_key, Key::typed('\x86')}}, // å from a Mac's Option
        {"@", control | alt, {Does::gives_key, Key::typed('@')}}, // AltGr
        {"\xE2\x98\xBA", 0, {}}, // a character the PC shows but no key of it types
    };
    for (const PressCase& c : cases) {
        EXPECT_EQ(web_key_press(c.key, c.modifiers), c.press) << c.key << " with " << c.modifiers;
    }
}

} // namespace
} // namespace tovek
