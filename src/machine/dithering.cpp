/*
 * Turns an RGB picture into one colour index per pixel, chosen from a given set of colours.
 * `dither` allocates the index array, ties a `Nearest` to it and runs one of three passes: error
 * diffusion, an ordered pattern or a plain nearest match. The passes differ in how they shift a
 * pixel's colour before asking `Nearest`. The optional rule sees the array while the pass fills
 * it, so its answers can depend on the order of visiting.
 */
#include "machine/dithering.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace tovek {

namespace {

using Colour = std::array<float, 3>;

float distance_squared(const Colour& a, Rgb b) {
    float red = a[0] - b.red;
    float green = a[1] - b.green;
    float blue = a[2] - b.blue;
    return red * red + green * green + blue * blue;
}

// The allowed colour nearest to `wanted`.
struct Nearest {
    std::span<const Rgb> colours;
    const ColourRule& allowed;
    // Refers to the array the pass is still filling: entries not yet visited read 0, just like a
    // real choice of colour 0.
    const std::vector<uint8_t>& chosen;

    // Equal distances keep the lower index, since only a strictly smaller one replaces the best.
    // If the rule refuses every colour, the result is still 0.
    uint8_t operator()(const Colour& wanted, int x, int y) const {
        int best = 0;
        float best_distance = std::numeric_limits<float>::max();
        for (int colour = 0; colour < static_cast<int>(colours.size()); ++colour) {
            if (allowed && !allowed(chosen, x, y, colour)) {
                continue;
            }
            float distance = distance_squared(wanted, colours[static_cast<std::size_t>(colour)]);
            if (distance < best_distance) {
                best = colour;
                best_distance = distance;
            }
        }
        return static_cast<uint8_t>(best);
    }
};

Colour colour_of(const Picture& picture, int x, int y) {
    // Pixels lie row by row, three values each: in a picture 10 wide, x 2, y 1 starts at 36.
    std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return {static_cast<float>(picture.rgb[at]), static_cast<float>(picture.rgb[at + 1]),
            static_cast<float>(picture.rgb[at + 2])};
}

void error_diffusion(const Picture& picture, const Nearest& nearest, std::vector<uint8_t>& chosen) {
    // The differences handed on to this row and the next, one pixel of margin each side.
    std::size_t width = static_cast<std::size_t>(picture.width) + 2;
    std::vector<Colour> here(width), below(width);
    for (int y = 0; y < picture.height; ++y) {
        // Rows alternate direction, and `step` mirrors the weights with them, so the largest share
        // goes to the pixel visited next.
        bool rightwards = y % 2 == 0;
        int step = rightwards ? 1 : -1;
        for (int i = 0; i < picture.width; ++i) {
            int x = rightwards ? i : picture.width - 1 - i;
            // Shifted by one for the margin, so `at - step` and `at + step` stay in bounds at both
            // row ends; what lands in the margin is never read.
            std::size_t at = static_cast<std::size_t>(x) + 1;
            Colour wanted = colour_of(picture, x, y);
            for (int part = 0; part < 3; ++part) {
                // Kept within what a colour can be, so that a run of dark or bright pixels
                // cannot pile up a difference that later pixels pay for far away.
                wanted[part] = std::clamp(wanted[part] + here[at][part], 0.0F, 255.0F);
            }
            uint8_t colour = nearest(wanted, x, y);
            chosen[static_cast<std::size_t>(y) * picture.width + x] = colour;
            Rgb got = nearest.colours[colour];
            // A red of 100 matched by 0 leaves 100: 43.75 goes to the next pixel, and 18.75, 31.25
            // and 6.25 to the row below.
            Colour difference = {wanted[0] - got.red, wanted[1] - got.green, wanted[2] - got.blue};
            for (int part = 0; part < 3; ++part) {
                float d = difference[part];
                here[at + step][part] += d * 7 / 16;
                below[at - step][part] += d * 3 / 16;
                below[at][part] += d * 5 / 16;
                below[at + step][part] += d * 1 / 16;
            }
        }
        // `below` becomes the current row; the old one must be zeroed, or its spent differences
        // would be added again two rows down.
        here.swap(below);
        std::fill(below.begin(), below.end(), Colour{});
    }
}

// Bayer's 8 x 8 matrix: every threshold 0..63 once, neighbours far apart.
constexpr std::array<std::array<uint8_t, 8>, 8> thresholds = {{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

// How far the pattern moves a channel: the mean distance from each colour to the one nearest
// it, a channel's share of it, so that black and white alone are dithered by the full range.
float pattern_reach(std::span<const Rgb> colours) {
    float total = 0;
    for (const Rgb& colour : colours) {
        float nearest = std::numeric_limits<float>::max();
        Colour from = {static_cast<float>(colour.red), static_cast<float>(colour.green),
                       static_cast<float>(colour.blue)};
        for (const Rgb& other : colours) {
            // Compared by address, so a colour listed twice finds its twin at distance 0.
            if (&other != &colour) {
                nearest = std::min(nearest, std::sqrt(distance_squared(from, other)));
            }
        }
        total += nearest;
    }
    // Black and white lie about 441.7 apart; dividing by the square root of 3 gives 255.
    return total / static_cast<float>(colours.size()) / std::sqrt(3.0F);
}

void ordered(const Picture& picture, const Nearest& nearest, std::vector<uint8_t>& chosen) {
    float reach = pattern_reach(nearest.colours);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            // Adding 0.5 centres the pattern on zero, so its offsets cancel out over a full tile:
            // with a reach of 255, threshold 0 gives about -125.5 and 63 about +125.5.
            float offset = ((thresholds[y % 8][x % 8] + 0.5F) / 64 - 0.5F) * reach;
            Colour wanted = colour_of(picture, x, y);
            for (float& part : wanted) {
                part += offset;
            }
            chosen[static_cast<std::size_t>(y) * picture.width + x] = nearest(wanted, x, y);
        }
    }
}

void nearest_only(const Picture& picture, const Nearest& nearest, std::vector<uint8_t>& chosen) {
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            chosen[static_cast<std::size_t>(y) * picture.width + x] =
                nearest(colour_of(picture, x, y), x, y);
        }
    }
}

} // namespace

std::vector<uint8_t> dither(const Picture& picture, std::span<const Rgb> colours, Dither how,
                            const ColourRule& allowed) {
    std::vector<uint8_t> chosen(static_cast<std::size_t>(picture.width) * picture.height);
    Nearest nearest{colours, allowed, chosen};
    switch (how) {
    case Dither::diffusion:
        error_diffusion(picture, nearest, chosen);
        break;
    case Dither::ordered:
        ordered(picture, nearest, chosen);
        break;
    case Dither::none:
        nearest_only(picture, nearest, chosen);
        break;
    }
    return chosen;
}

} // namespace tovek
