/*
 * Renders a Screen as text, finding each row's last visible column in one pass and converting up
 * to it in a second.
 */
#include "machine/screen_dump.hpp"

#include "machine/code_page.hpp"

namespace tovek {

std::string screen_dump(const Screen& screen) {
    std::string dump;
    for (int row = 1; row <= Screen::rows; ++row) {
        std::string line;
        int last_shown = 0;
        for (int column = 1; column <= screen.width(); ++column) {
            uint8_t character = screen.character_at(row, column);
            // Byte 0 counts as blank like a space, so a row of nothing else adds just "\n".
            if (character != 0 && character != ' ') {
                last_shown = column;
            }
        }
        for (int column = 1; column <= last_shown; ++column) {
            line += utf8_of(screen.character_at(row, column));
        }
        dump += line + "\n";
    }
    return dump;
}

} // namespace tovek
