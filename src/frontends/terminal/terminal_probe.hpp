#pragma once

#include "frontends/terminal/terminal_geometry.hpp"

#include <optional>
#include <string_view>

namespace tovek {

// What a terminal has said about itself when asked. The answers come in among the student's
// keys, whenever the terminal sends them, or never.
struct TerminalAnswers {
    bool attributes_answered = false;     // the device attributes came back: every answer is in
    bool sixel = false;                   // the device attributes list sixel graphics (4)
    bool apc_pictures = false;            // an APC graphics query was answered OK (`kitty`)
    std::optional<PixelSize> cell;        // from the cell size report
    std::optional<PixelSize> sixel_limit; // the largest sixel image, from the graphics query
    bool operator==(const TerminalAnswers&) const = default;
};

// The queries: an APC graphics query, the cell size, the largest sixel image, and last the
// primary device attributes, which every terminal that answers at all answers, after the
// others, in order.
extern const std::string_view terminal_queries;

// Notes what one whole sequence the terminal sent (an escape sequence or a string) says in
// answer to the queries; false when it is no answer to them.
bool note_answer(std::string_view sequence, TerminalAnswers& answers);

// Whether bytes that are no whole sequence yet may be the start of an answer to the queries:
// more than a lone ESC, and nothing in them that no answer has.
bool may_begin_answer(std::string_view held);

} // namespace tovek
