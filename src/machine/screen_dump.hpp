#pragma once

#include "machine/screen.hpp"

#include <string>

namespace tovek {

// 25 lines, one a row: the row's characters in UTF-8, trailing blanks removed, each ended by
// "\n".
std::string screen_dump(const Screen& screen);

} // namespace tovek
