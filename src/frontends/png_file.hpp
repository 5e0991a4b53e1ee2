#pragma once

#include "frontends/render.hpp"

#include <string>

namespace tovek {

// Writes the picture as a PNG file; std::runtime_error when it cannot be written.
void write_png(const std::string& file, const Picture& picture);

} // namespace tovek
