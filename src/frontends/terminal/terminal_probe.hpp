#pragma once

#include "frontends/terminal/terminal_geometry.hpp"
#include "frontends/terminal/terminal_session.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// What a terminal said about itself when asked, and what the student typed meanwhile.
struct TerminalAnswers {
    bool attributes_answered = false;     // the device attributes came back: every answer is in
    bool sixel = false;                   // the device attributes list sixel graphics (4)
    bool apc_pictures = false;            // an APC graphics query was answered OK (`kitty`)
    std::optional<PixelSize> cell;        // from the cell size report
    std::optional<PixelSize> sixel_limit; // the largest sixel image, from the graphics query
    std::string typed; // everything else, in order: keys the student pressed at once
};

// The queries: an APC graphics query, the cell size, the largest sixel image, and last the
// primary device attributes, which every terminal answers, after the others, in order.
extern const std::string_view terminal_queries;

// Sorts what the terminal sends into its answers and the keys typed meanwhile. Bytes may come
// in any pieces; a sequence cut off at the end of a piece waits for the next.
class AnswerReader {
  public:
    void feed(std::string_view bytes);
    // The rest, once no more will come: a sequence left unfinished was typed.
    TerminalAnswers finish();
    bool complete() const { return answers_.attributes_answered; }

  private:
    // Bytes of an answer at the start of `pending_`; 0 when they are not one, nothing when
    // more bytes are needed to tell.
    std::optional<std::size_t> answer_length();

    TerminalAnswers answers_;
    std::string pending_;
};

// Asks the terminal the session holds and reads its answers from `input_fd` until the device
// attributes come back or `patience` runs out (a terminal that answers nothing).
TerminalAnswers ask_terminal(const TerminalSession& session, int input_fd,
                             std::chrono::milliseconds patience);

} // namespace tovek
