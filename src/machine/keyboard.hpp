#pragma once

#include "machine/host.hpp"

#include <string>
#include <string_view>

namespace tovek {

class Screen;

// The keys of the lesson's keyboard and the typed-line editor with its prompts. Before every
// wait the host is told that the display may have changed, so the student sees what is asked.
class Keyboard {
  public:
    static constexpr std::size_t longest_typed_line = 255;
    // How long a poll waits for a key before it gives up, so a polling loop never spins.
    static constexpr std::chrono::milliseconds poll_wait{100};

    Keyboard(Host& host, Screen& screen) : host_(host), screen_(screen) {}

    Key wait_key();
    // A key, or nothing when none came within `poll_wait`.
    std::optional<Key> poll_key();
    // Printable characters 32..126 are kept and echoed, up to 255 of them; Backspace and the
    // left arrow take back the last one, Esc the whole line, Enter ends it.
    std::string read_typed_line();
    std::string prompt_field(std::string_view prompt);
    std::string prompt_line(std::string_view prompt);

  private:
    Host& host_;
    Screen& screen_;
};

// The first field of a typed line: leading blanks, tabs and line feeds skipped, up to the
// first comma, or the text between a leading double quote and the next one.
std::string first_field(std::string_view typed);

} // namespace tovek
