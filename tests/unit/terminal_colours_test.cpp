/*
 * Checks how PC text attributes become terminal escape sequences. choose_colour_depth settles how
 * many colours the terminal gets, attribute_style turns an attribute byte into a Style for one
 * adapter, and select_style writes that Style as a sequence for the chosen depth. The tests are
 * tables of inputs with the exact result expected.
 */
#include "frontends/terminal/terminal_colours.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tovek {
namespace {

struct DepthCase {
    std::string no_color;
    std::string colorterm;
    // No value and -1 differ: without a description the choice falls to sixteen colours, while -1
    // gives none.
    std::optional<int> described;
    ColourDepth expected;
};

TEST(ColourDepth, FollowsNoColorThenColortermThenTheDescription) {
    const std::vector<DepthCase> cases = {
        {"1", "truecolor", 256, ColourDepth::none},
        {"", "truecolor", 8, ColourDepth::direct},
        {"", "24bit", std::nullopt, ColourDepth::direct},
        {"", "", 256, ColourDepth::indexed256},
        {"", "", 88, ColourDepth::sixteen},
        {"", "", 8, ColourDepth::eight},
        {"", "", -1, ColourDepth::none},
        {"", "", std::nullopt, ColourDepth::sixteen},
    };
    for (const DepthCase& test : cases) {
        EXPECT_EQ(choose_colour_depth(test.no_color, test.colorterm, test.described), test.expected)
            << test.no_color << "/" << test.colorterm;
    }
}

struct StyleCase {
    uint8_t attribute;
    ColourDepth depth;
    std::string expected;
};

// The low four bits of an attribute are the foreground, the next three the background and the top
// bit blinking: 0x1E is 14 on 1, and 0x87 is 7 on 0 with the final 5 for blink. Each sequence
// starts with 0, which resets the terminal, so nothing of the previous style carries over. With
// eight colours a bright foreground becomes bold, hence 1;33 in place of 93.
TEST(SelectStyle, BringsAttributesDownToWhatTheTerminalShows) {
    const std::vector<StyleCase> cases = {
        // Yellow on blue.
        {0x1E, ColourDepth::direct, "\x1b[0;38;2;255;255;85;48;2;0;0;170m"},
        {0x1E, ColourDepth::indexed256, "\x1b[0;38;5;227;48;5;19m"},
        {0x1E, ColourDepth::sixteen, "\x1b[0;93;44m"},
        {0x1E, ColourDepth::eight, "\x1b[0;1;33;44m"},
        {0x1E, ColourDepth::none, "\x1b[0m"},
        // Red on cyan: the PC and the terminal number these two the other way round.
        {0x34, ColourDepth::sixteen, "\x1b[0;31;46m"},
        // Light grey and dark grey come from the grey ramp.
        {0x87, ColourDepth::indexed256, "\x1b[0;38;5;248;48;5;16;5m"},
        {0x08, ColourDepth::indexed256, "\x1b[0;38;5;240;48;5;16m"},
        // The pager bars' black on light grey stays visible without colours.
        {0x70, ColourDepth::none, "\x1b[0;7m"},
        {0xF0, ColourDepth::sixteen, "\x1b[0;30;47;5m"},
    };
    for (const StyleCase& test : cases) {
        EXPECT_EQ(select_style(attribute_style(test.attribute, Adapter::colour), test.depth),
                  test.expected)
            << int(test.attribute) << " at depth " << int(test.depth);
    }
}

TEST(AttributeStyle, ReadsMonochromeAttributesAsTheMonochromeAdapterShowsThem) {
    // On the monochrome adapter foreground 1 means underlined light grey, where the colour adapter
    // would show blue.
    Style underlined = attribute_style(0x01, Adapter::mono);
    EXPECT_TRUE(underlined.underline);
    EXPECT_EQ(underlined.foreground, pc_colour(7));
    Style bright = attribute_style(0x0F, Adapter::mono);
    EXPECT_EQ(bright.foreground, pc_colour(15));
    EXPECT_FALSE(bright.underline);
    Style reverse = attribute_style(0x70, Adapter::mono);
    EXPECT_EQ(reverse.foreground, pc_colour(0));
    EXPECT_EQ(reverse.background, pc_colour(7));
    Style hidden = attribute_style(0x00, Adapter::mono);
    // Hidden text is drawn in its own background colour, so the test compares the two and does not
    // name a colour.
    EXPECT_EQ(hidden.foreground, hidden.background);
    EXPECT_TRUE(attribute_style(0x87, Adapter::mono).blink);
}

} // namespace
} // namespace tovek
