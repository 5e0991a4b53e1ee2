#pragma once

#include "machine/render.hpp"

#include <chrono>

namespace tovek {

// The window's clock for the picture, in the PC's terms: the display repaints at most once a
// frame of its 60 Hz, and what blinks is lit for 16 frames and dark for 16 (about 1.9 Hz).
namespace window_timing {

using Duration = std::chrono::steady_clock::duration;

constexpr Duration frame = std::chrono::duration_cast<Duration>(std::chrono::microseconds(16'667));
constexpr Duration blink_half = 16 * frame;

// The blink's half at `since` (the time since the window opened): blinking characters and the
// typed-line cursor lit in the first half of each period, dark in the second.
constexpr BlinkPhase blink_phase(Duration since) {
    bool lit = since < Duration::zero() || (since / blink_half) % 2 == 0;
    return {lit, lit};
}

// When the blink next turns, as a time since the window opened.
constexpr Duration next_blink_turn(Duration since) {
    if (since < Duration::zero()) {
        return Duration::zero();
    }
    return (since / blink_half + 1) * blink_half;
}

} // namespace window_timing

} // namespace tovek
