#pragma once

#include "language/command.hpp"

#include <string_view>

namespace tovek {

// The command of a stored line: a label or comment (":"), an assignment (".<"), the command
// word of its first five or four characters, an empty line, or else text.
const Command& command_of(std::string_view line);
// The command of a four-character word, or none.
const Command* command_for_word(std::string_view word);

} // namespace tovek
