#pragma once

#include "machine/key.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// A key as the headless input writes it: its character, or a 0 and its scan code.
std::string written(Key key);

// The keys a terminal's bytes give, as the terminal front end decodes them (a lone Esc once
// the terminal has said no more), each written as above: what the other front ends' keys are
// held against.
std::vector<std::string> terminal_keys(std::string_view bytes);

} // namespace tovek
