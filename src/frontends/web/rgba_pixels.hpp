#pragma once

#include "machine/render.hpp"

#include <cstdint>
#include <vector>

namespace tovek {

// The picture as the page's canvas takes it: RGBA, alpha 255, into `pixels`.
void rgba_pixels(const Picture& picture, std::vector<uint8_t>& pixels);

} // namespace tovek
