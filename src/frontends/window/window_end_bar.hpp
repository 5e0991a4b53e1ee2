#pragma once

#include "machine/glyphs.hpp"
#include "machine/render.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// The words the run ends with, in lines of at most `columns` characters, broken between words
// (a word longer than a line is broken where the line ends).
std::vector<std::string> end_bar_lines(std::string_view words, int columns);

// The bar the window shows under the picture once the run has ended, since full screen hides
// the title that says so: the title's own words in the PC's 8 x 16 characters, each line
// centred, dark on the PC's light grey, one row of characters for each line, `width` pixels
// wide. A character the PC has not got is left out.
Picture end_bar_picture(std::string_view utf8_words, const Glyphs& glyphs, int width);

} // namespace tovek
