#pragma once

#include "machine/render.hpp"

#include <optional>
#include <string>

namespace tovek {

// Writes the picture as a PNG file; the problem in words when it cannot be written.
std::optional<std::string> write_png(const std::string& file, const Picture& picture);

// The bytes of a PNG file of the picture, or the problem in words.
std::optional<std::string> encode_png(const Picture& picture, std::string& bytes);

} // namespace tovek
