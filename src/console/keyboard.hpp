#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tovek {

class Screen;

// Keys as the PC reports them: one character for an ordinary key, character 0 and the scan
// code for a key without a character.
namespace key {
inline const std::string enter = "\r";
inline const std::string backspace = "\b";
inline const std::string escape = "\x1b";
inline const std::string left_arrow = std::string("\0K", 2); // scan code 75
} // namespace key

// The keyboard input ran out while the lesson waited for a key (scripted runs only).
class InputEnded : public std::exception {
  public:
    const char* what() const noexcept override { return "keyboard input ended"; }
};

// The student or the system asked the run to stop while it waited for a key.
class KeyWaitInterrupted : public std::exception {
  public:
    const char* what() const noexcept override { return "interrupted"; }
};

// Where key presses come from; each front end provides one. Neither call may spin: a wait
// blocks, and a poll with nothing waiting blocks briefly before it gives up.
class KeySource {
  public:
    virtual ~KeySource() = default;
    virtual std::string wait_key() = 0;
    // "" when no key came.
    virtual std::string poll_key() = 0;
};

// The typed-line editor and the prompts.
class Keyboard {
  public:
    static constexpr std::size_t longest_typed_line = 255;

    Keyboard(KeySource& source, Screen& screen) : source_(source), screen_(screen) {}

    // Printable characters 32..126 are kept and echoed, up to 255 of them; Backspace and the
    // left arrow take back the last one, Esc the whole line, Enter ends it.
    std::string read_typed_line();
    std::string prompt_field(std::string_view prompt);
    std::string prompt_line(std::string_view prompt);
    std::string poll_key() { return source_.poll_key(); }

  private:
    KeySource& source_;
    Screen& screen_;
};

// The first field of a typed line: leading blanks, tabs and line feeds skipped, up to the
// first comma, or the text between a leading double quote and the next one.
std::string first_field(std::string_view typed);

} // namespace tovek
