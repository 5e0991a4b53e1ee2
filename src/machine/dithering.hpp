#pragma once

#include "machine/pc_colours.hpp"
#include "machine/render.hpp"

#include <functional>
#include <span>
#include <vector>

namespace tovek {

// How a picture is put into the few colours of a mode: error diffusion (each pixel's
// difference from its colour is handed on to the pixels not yet chosen, Floyd and Steinberg's
// way, a row left to right and the next right to left), ordered dithering (an 8 x 8 pattern of
// thresholds), or the nearest colour alone.
enum class Dither { diffusion, ordered, none };

// Whether the colour numbered `colour` may go at (x, y), the colours of the rows above it
// already chosen in `chosen` (a row at a time from the top). Without a rule every colour may.
using ColourRule =
    std::function<bool(const std::vector<uint8_t>& chosen, int x, int y, int colour)>;

// The number, in `colours`, of the colour each pixel of the picture gets, rows from the top.
std::vector<uint8_t> dither(const Picture& picture, std::span<const Rgb> colours, Dither how,
                            const ColourRule& allowed = {});
using DitherFunction = std::vector<uint8_t> (*)(const Picture& picture,
                                                std::span<const Rgb> colours, Dither how,
                                                const ColourRule& allowed);

} // namespace tovek
