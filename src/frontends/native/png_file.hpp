#pragma once

#include "machine/render.hpp"

#include <optional>
#include <string>

namespace tovek {

// Writes the picture as a PNG file; the problem in words when it cannot be written.
std::optional<std::string> write_png(const std::string& file, const Picture& picture);

} // namespace tovek
