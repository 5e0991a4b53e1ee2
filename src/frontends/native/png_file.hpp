#pragma once

#include "machine/render.hpp"

#include <optional>
#include <string>

namespace tovek {

// The bytes of a PNG file of the picture, or the PNG library's words for why it could not make
// them.
std::optional<std::string> encode_png(const Picture& picture, std::string& bytes);

} // namespace tovek
