#pragma once

#include "machine/glyphs.hpp"

namespace tovek {

// The PC's character shapes, taken from the console fonts when the web build was made (the
// source that defines this is written by tovek-glyph-table).
const Glyphs& built_in_glyphs();

} // namespace tovek
