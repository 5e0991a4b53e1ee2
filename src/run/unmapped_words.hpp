#pragma once

#include <string>

namespace tovek {

// What the screen shows for a character of a lesson saved as UTF-8 that the PC's code page
// lacks (or a byte that is no UTF-8), in words: the run says it beside the screen and the
// check at the line that holds it.
std::string unmapped_character_words(const std::string& character);

} // namespace tovek
