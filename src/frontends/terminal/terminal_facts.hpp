#pragma once

#include "frontends/terminal/terminal_key_decoder.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tovek {

// What the terminal's description says about the things we use: whether it can move the
// cursor at all, the alternate screen, the keypad mode and the sequences its keys send, how
// many colours it has, and whether it takes a window title.
struct TerminalFacts {
    std::string name;              // $TERM
    bool cursor_addressing = true; // the screen can be drawn at all
    bool titles = false;
    std::string enter_alternate_screen = "\x1b[?1049h";
    std::string leave_alternate_screen = "\x1b[?1049l";
    std::string keypad_on;
    std::string keypad_off;
    std::vector<KeySequence> key_sequences;
    std::optional<int> colours; // absent when the terminal has no description
};

// Reads the description of $TERM; without one, common defaults, except that a terminal
// called "dumb", or none at all, can do nothing but print lines.
TerminalFacts read_terminal_facts(int fd);

} // namespace tovek
