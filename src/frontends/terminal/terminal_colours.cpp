/*
 * Turns PC text attributes into terminal escape sequences. `attribute_style` decodes an attribute
 * byte into RGB colours and flags by the rules of the adapter, and `select_style` writes that
 * style for a given colour depth. Below direct colour the RGB values are matched to the nearest
 * entry the terminal can show; without colour, reverse video is all that remains of them.
 * `choose_colour_depth` picks the depth from the values its caller passes in.
 */
#include "frontends/terminal/terminal_colours.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>

namespace tovek {

namespace {

// The xterm colour cube's six levels for each of red, green and blue.
constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};

int squared_distance(Rgb a, Rgb b) {
    int red = a.red - b.red;
    int green = a.green - b.green;
    int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

int nearest_pc_colour(Rgb colour) {
    int best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (int index = 0; index < 16; ++index) {
        int distance = squared_distance(colour, pc_colours[index]);
        // Strictly less, so of two equally near colours the lower index wins.
        if (distance < best_distance) {
            best = index;
            best_distance = distance;
        }
    }
    return best;
}

int nearest_cube_level(int value) {
    int best = 0;
    for (int level = 1; level < 6; ++level) {
        // A tie keeps the lower level: 115 is 20 away from both 95 and 135 and stays at 95.
        if (std::abs(cube_levels[level] - value) < std::abs(cube_levels[best] - value)) {
            best = level;
        }
    }
    return best;
}

// Index 16..255 of the 256-colour table: the cube or the grey ramp, whichever is closer.
// The first 16 are left alone because terminals theme them as they like.
int nearest_indexed_colour(Rgb colour) {
    int red = nearest_cube_level(colour.red);
    int green = nearest_cube_level(colour.green);
    int blue = nearest_cube_level(colour.blue);
    Rgb cube{static_cast<uint8_t>(cube_levels[red]), static_cast<uint8_t>(cube_levels[green]),
             static_cast<uint8_t>(cube_levels[blue])};
    // The ramp's greys are 8, 18, up to 238, and adding 5 rounds to the nearest: an average of 100
    // gives 97 / 10 = 9, which is grey 98. The clamp holds white, which would come to 25, at step
    // 23.
    int grey_step = std::clamp(((colour.red + colour.green + colour.blue) / 3 - 8 + 5) / 10, 0, 23);
    auto grey_value = static_cast<uint8_t>(8 + grey_step * 10);
    Rgb grey{grey_value, grey_value, grey_value};
    // A tie goes to the cube. Black is exact there, while the darkest grey is 8, so it becomes
    // index 16.
    if (squared_distance(colour, grey) < squared_distance(colour, cube)) {
        return 232 + grey_step;
    }
    // Red counts in 36s, green in 6s: pure red has levels 5, 0, 0 and becomes 16 + 180 = 196.
    return 16 + red * 36 + green * 6 + blue;
}

// The PC numbers blue as 1 and red as 4; the terminal's eight colours have them the other
// way round.
int terminal_colour_of_pc(int index) {
    // Swaps bits 0 and 2 and keeps bit 1: 1 becomes 4, 6 becomes 3, and 0, 2, 5 and 7 stay as they
    // are.
    return (index & 2) | ((index & 1) << 2) | ((index & 4) >> 2);
}

int brightness(Rgb colour) {
    // A weighted sum, good for comparing two colours; it is not scaled back to 0..255.
    return colour.red * 3 + colour.green * 6 + colour.blue;
}

// The codes start with a semicolon, or are empty, because `select_style` appends them to a
// sequence that already holds a 0.
std::string colour_codes(const Style& style, ColourDepth depth) {
    const Rgb& fg = style.foreground;
    const Rgb& bg = style.background;
    switch (depth) {
    case ColourDepth::direct:
        return ";38;2;" + std::to_string(fg.red) + ";" + std::to_string(fg.green) + ";" +
               std::to_string(fg.blue) + ";48;2;" + std::to_string(bg.red) + ";" +
               std::to_string(bg.green) + ";" + std::to_string(bg.blue);
    case ColourDepth::indexed256:
        return ";38;5;" + std::to_string(nearest_indexed_colour(fg)) + ";48;5;" +
               std::to_string(nearest_indexed_colour(bg));
    case ColourDepth::sixteen: {
        int front = nearest_pc_colour(fg);
        int back = nearest_pc_colour(bg);
        // The bright half has its own code range: PC colour 12 is 90 + 1 = 91, its dim partner 4
        // is 31.
        int front_code = (front >= 8 ? 90 : 30) + terminal_colour_of_pc(front & 7);
        int back_code = (back >= 8 ? 100 : 40) + terminal_colour_of_pc(back & 7);
        return ";" + std::to_string(front_code) + ";" + std::to_string(back_code);
    }
    case ColourDepth::eight: {
        int front = nearest_pc_colour(fg);
        int back = nearest_pc_colour(bg);
        // With eight colours bold stands in for a bright foreground; a bright background falls
        // back to its dim partner.
        std::string bold = front >= 8 ? ";1" : "";
        return bold + ";" + std::to_string(30 + terminal_colour_of_pc(front & 7)) + ";" +
               std::to_string(40 + terminal_colour_of_pc(back & 7));
    }
    case ColourDepth::none:
        // Reversed when the background is the brighter of the two, so black on grey still stands
        // out. Equal brightness, as in hidden text, stays plain.
        return brightness(bg) > brightness(fg) ? ";7" : "";
    }
    return "";
}
} // namespace

Rgb pc_colour(int index) {
    return pc_colours[static_cast<std::size_t>(index & 15)];
}

Style attribute_style(uint8_t attribute, Adapter adapter) {
    Style style;
    style.blink = (attribute & 0x80) != 0;
    int foreground = attribute & 15;
    int background = (attribute >> 4) & 7;
    if (adapter == Adapter::colour) {
        style.foreground = pc_colour(foreground);
        style.background = pc_colour(background);
        return style;
    }
    // Bit 3 is left out of the test, so 0x78 is reverse video like 0x70.
    if ((foreground & 7) == 0) {
        // Reverse video when the background is lit, hidden text when it is not.
        style.foreground = pc_colour(0);
        style.background = background == 7 ? pc_colour(7) : pc_colour(0);
        return style;
    }
    style.foreground = foreground >= 8 ? pc_colour(15) : pc_colour(7);
    style.background = pc_colour(0);
    // Foreground 1 and its intense form 9 are both underlined.
    style.underline = (foreground & 7) == 1;
    return style;
}

std::string select_style(const Style& style, ColourDepth depth) {
    // The leading 0 resets the terminal's attributes, so underline, blink or bold from the style
    // before cannot carry over. Nearest colours 7 on 0 at sixteen colours give ESC [0;37;40m.
    std::string codes = "\x1b[0" + colour_codes(style, depth);
    if (style.underline) {
        codes += ";4";
    }
    if (style.blink) {
        codes += ";5";
    }
    return codes + "m";
}

ColourDepth choose_colour_depth(std::string_view no_color, std::string_view colorterm,
                                std::optional<int> described_colours) {
    // The order of the tests is the precedence: a `no_color` that is not empty wins over
    // `colorterm`, which wins over the described count.
    if (!no_color.empty()) {
        return ColourDepth::none;
    }
    if (colorterm == "truecolor" || colorterm == "24bit") {
        return ColourDepth::direct;
    }
    // Without a described count 16 colours are assumed. A count of 88 also ends at sixteen, and
    // one below 8 means no colour.
    int colours = described_colours.value_or(16);
    if (colours >= 256) {
        return ColourDepth::indexed256;
    }
    if (colours >= 16) {
        return ColourDepth::sixteen;
    }
    return colours >= 8 ? ColourDepth::eight : ColourDepth::none;
}

} // namespace tovek
