/*
 * Edits a typed line key by key, keeping the text and its echo on the screen in step, and builds
 * the prompts on that editor. Enter reports the finished line to the screen, and the prompts then
 * end the row themselves.
 */
#include "console/keyboard.hpp"

#include "console/screen.hpp"

namespace tovek {

std::string Keyboard::read_typed_line() {
    std::string line;
    for (;;) {
        std::string pressed = source_.wait_key();
        if (pressed == key::enter) {
            screen_.finish_typed_line(line);
            return line;
        }
        if (pressed == key::backspace || pressed == key::left_arrow) {
            if (!line.empty()) {
                line.pop_back();
                screen_.erase_echoed_character();
            }
        } else if (pressed == key::escape) {
            for (; !line.empty(); line.pop_back()) {
                screen_.erase_echoed_character();
            }
        } else if (pressed.size() == 1 && pressed[0] >= 32 && pressed[0] <= 126 &&
                   line.size() < longest_typed_line) {
            line += pressed;
            screen_.echo_character(static_cast<uint8_t>(pressed[0]));
        }
    }
}

std::string Keyboard::prompt_field(std::string_view prompt) {
    screen_.print_text(std::string(prompt) + "? ");
    std::string typed = read_typed_line();
    screen_.print_line_end();
    return first_field(typed);
}

std::string Keyboard::prompt_line(std::string_view prompt) {
    if (!prompt.empty()) {
        screen_.print_text(prompt);
    }
    std::string typed = read_typed_line();
    screen_.print_line_end();
    return typed;
}

// An unclosed quote or a field without a comma runs to the end of the line. Blanks before the
// comma stay: " ab ,c" gives "ab ".
std::string first_field(std::string_view typed) {
    std::size_t start = typed.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) {
        return "";
    }
    std::string_view rest = typed.substr(start);
    if (rest.front() == '"') {
        rest.remove_prefix(1);
        return std::string(rest.substr(0, rest.find('"')));
    }
    return std::string(rest.substr(0, rest.find(',')));
}

} // namespace tovek
