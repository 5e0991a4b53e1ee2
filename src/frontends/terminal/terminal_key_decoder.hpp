#pragma once

#include "frontends/terminal/terminal_probe.hpp"
#include "machine/key.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovek {

// A key's byte sequence as the terminal sends it, and the PC key it stands for.
struct KeySequence {
    std::string bytes;
    Key key;
};

// Turns the bytes a terminal sends into PC keys: characters as themselves, Enter, Backspace,
// Esc, and the cursor and function keys as character 0 and their scan codes. Sequences the
// PC has no key for, and the terminal's answers to questions, are swallowed whole, so none of
// their bytes is typed; what the answers say is kept.
class KeyDecoder {
  public:
    // An Esc is held this long to see whether a sequence follows it; a piece of an answer
    // still awaited, longer, as a slow link may pause inside it.
    static constexpr std::chrono::milliseconds escape_wait{50};
    static constexpr std::chrono::milliseconds answer_wait{500};

    // `described` holds the sequences the terminal's description names; they are tried
    // before the common forms.
    explicit KeyDecoder(std::vector<KeySequence> described = {})
        : described_(std::move(described)) {}

    void feed(std::string_view bytes) { pending_ += bytes; }
    // The next whole key; nothing when the bytes so far are no key yet.
    std::optional<Key> next_key();
    // Bytes are held that may begin a longer sequence (an Esc, or part of a character).
    bool holds_partial() const { return !pending_.empty(); }
    // How long the held bytes wait for the rest before they are read as keys.
    std::chrono::milliseconds partial_wait() const;
    // The terminal said no more in time: a held Esc is the Esc key, a broken character is
    // dropped.
    void stop_waiting() { waited_out_ = true; }
    // What the terminal has answered so far to the queries.
    const TerminalAnswers& answers() const { return answers_; }
    // Whether answers were swallowed since the last time it was asked.
    bool answers_came() { return std::exchange(answers_came_, false); }

  private:
    enum class Match { key, ignored, partial };
    struct Decoded {
        Decoded(Match match, std::size_t length = 0, Key key = {})
            : match(match), length(length), key(key) {}
        Match match;
        std::size_t length;
        Key key;
    };

    Decoded decode() const;
    Decoded decode_escape() const;
    Decoded decode_control_sequence() const;
    Decoded decode_single_shift() const;
    Decoded decode_string() const;
    Decoded decode_character() const;
    std::optional<Decoded> decode_described() const;

    std::vector<KeySequence> described_;
    std::string pending_;
    bool waited_out_ = false;
    TerminalAnswers answers_;
    bool answers_came_ = false;
};

} // namespace tovek
