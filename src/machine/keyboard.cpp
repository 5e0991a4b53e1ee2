/*
 * Turns single key presses from the host into edited lines. Both prompts print their text, run the
 * typed-line loop and then move the screen to a new row; prompt_field keeps the first field of
 * what was typed, prompt_line the whole line.
 */
#include "machine/keyboard.hpp"

#include "machine/screen.hpp"

namespace tovek {

Key Keyboard::wait_key() {
    host_.display_changed();
    for (;;) {
        // An empty result is no key, so the host is asked again until one comes.
        if (std::optional<Key> key = host_.wait_key(std::nullopt)) {
            return *key;
        }
    }
}

std::optional<Key> Keyboard::poll_key() {
    host_.display_changed();
    return host_.wait_key(poll_wait);
}

std::string Keyboard::read_typed_line() {
    std::string line;
    screen_.begin_typed_line();
    for (;;) {
        Key pressed = wait_key();
        if (pressed == keys::enter) {
            screen_.finish_typed_line(line);
            return line;
        }
        if (pressed == keys::backspace || pressed == keys::left_arrow) {
            if (!line.empty()) {
                line.pop_back();
                screen_.erase_echoed_character();
            }
        } else if (pressed == keys::escape) {
            // One cell is erased for each kept character, so the echo is taken back across row
            // wraps as well.
            for (; !line.empty(); line.pop_back()) {
                screen_.erase_echoed_character();
            }
        } else if (pressed.character >= 32 && pressed.character <= 126 &&
                   line.size() < longest_typed_line) {
            // Line and echo grow together: the erasing above relies on one screen cell for each
            // character in the line.
            line += static_cast<char>(pressed.character);
            screen_.echo_character(pressed.character);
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

std::string first_field(std::string_view typed) {
    std::size_t start = typed.find_first_not_of(" \t\n");
    if (start == std::string_view::npos) {
        return "";
    }
    std::string_view rest = typed.substr(start);
    if (rest.front() == '"') {
        rest.remove_prefix(1);
        // Commas inside the quotes are kept. Without a closing quote, find gives npos and the rest
        // of the line is taken.
        return std::string(rest.substr(0, rest.find('"')));
    }
    // Blanks before the comma stay in the field, and without a comma the whole rest is the field.
    return std::string(rest.substr(0, rest.find(',')));
}

} // namespace tovek
