#pragma once

#include "machine/pc_colours.hpp"
#include "machine/screen.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// How many colours the terminal can show, from none (NO_COLOR, or a terminal without
// colours) to exact RGB.
enum class ColourDepth { none, eight, sixteen, indexed256, direct };

// How one terminal cell looks, before it is brought down to what the terminal can show.
struct Style {
    Rgb foreground{0xAA, 0xAA, 0xAA};
    Rgb background{0, 0, 0};
    bool blink = false;
    bool underline = false;
    bool operator==(const Style&) const = default;
};

// The PC's 16 colours, 0 black to 15 white.
Rgb pc_colour(int index);

// A text cell's look from its attribute byte: blink, background 0..7, foreground 0..15 on the
// colour adapter; normal, bright, underlined, reverse or hidden on the monochrome one.
Style attribute_style(uint8_t attribute, Adapter adapter);

// The escape sequence that selects `style` from scratch (every earlier attribute reset).
std::string select_style(const Style& style, ColourDepth depth);

// NO_COLOR (not empty) wins; COLORTERM truecolor or 24bit means exact RGB; otherwise the
// terminal description's colour count decides; a terminal without a description gets the
// sixteen colours that nearly every terminal has.
ColourDepth choose_colour_depth(std::string_view no_color, std::string_view colorterm,
                                std::optional<int> described_colours);

} // namespace tovek
