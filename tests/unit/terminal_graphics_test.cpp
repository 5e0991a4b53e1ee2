#include "frontends/terminal/terminal_graphics.hpp"
#include "machine/pc_colours.hpp"

#include <gtest/gtest.h>

#include <random>
#include <zlib.h>

namespace tovek {
namespace {

// Flattens the pixels to three bytes each, row by row from the top. The list must hold width *
// height pixels, as nothing here checks it.
Picture picture_of(int width, int height, const std::vector<Rgb>& pixels) {
    Picture picture{width, height, {}};
    for (Rgb pixel : pixels) {
        picture.rgb.insert(picture.rgb.end(), {pixel.red, pixel.green, pixel.blue});
    }
    return picture;
}

constexpr Rgb black = pc_colours[0];
constexpr Rgb cyan = pc_colours[11];
constexpr Rgb white = pc_colours[15];

struct SixelCase {
    const char* what;
    Picture picture;
    int top;
    int bottom;
    std::string image;
};

// Square pixels and the exact size in the raster attributes, a register for each colour in
// percent, a band of six rows at a time: each colour's sixels from the band's start ("$"
// between colours, "-" between bands), repeats of four and more counted.
TEST(SixelImage, EncodesEachBandColourByColour) {
    // A sixel character is 63 plus a six-bit column with the top row as bit 0: "?" is empty, "@"
    // has the top row only and "~" has all six. The white pixel in row 6, column 1 thus makes the
    // second band "@?@" in black and "?@" in white, whose empty third column is dropped.
    std::vector<Rgb> seven_rows(3 * 7, black);
    seven_rows[3 * 6 + 1] = white;
    std::vector<Rgb> twelve_rows(12, black);
    // Only rows 6 to 11 are encoded, so black gets no register; cyan's red of 85 out of 255
    // becomes 33 percent.
    std::fill(twelve_rows.begin() + 6, twelve_rows.end(), cyan);
    const std::vector<SixelCase> cases = {
        {"one row of five", picture_of(5, 1, std::vector<Rgb>(5, black)), 0, 1,
         "\x1bP0;1;0q\"1;1;5;1#0;2;0;0;0#0!5@\x1b\\"},
        {"a second band, two colours, the empty end left out", picture_of(3, 7, seven_rows), 0, 7,
         "\x1bP0;1;0q\"1;1;3;7#0;2;0;0;0#1;2;100;100;100#0~~~-#0@?@$#1?@\x1b\\"},
        {"the rows asked for only", picture_of(1, 12, twelve_rows), 6, 12,
         "\x1bP0;1;0q\"1;1;1;6#0;2;33;100;100#0~\x1b\\"},
    };
    for (const SixelCase& test : cases) {
        EXPECT_EQ(sixel_image(test.picture, test.top, test.bottom), test.image) << test.what;
    }
}

// Collects six bits a digit and gives out a byte whenever eight are ready. For "TW" the digits 19
// and 22 make 19 * 64 + 22 = 1238 in twelve bits; shifted right by the four left over, that is 77,
// or "M". The text may hold only these digits and "=" padding at its end.
std::vector<uint8_t> from_base64(std::string_view text) {
    static constexpr std::string_view digits =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> bytes;
    uint32_t group = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') {
            break;
        }
        group = group << 6 | static_cast<uint32_t>(digits.find(c));
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            // The cast keeps the low eight bits, so bits of earlier bytes still in group do no
            // harm.
            bytes.push_back(static_cast<uint8_t>(group >> bits));
        }
    }
    return bytes;
}

// The APC strings, put back together and inflated, give the picture's pixels; the first says
// what they are, each but the last says more follow.
TEST(ApcImage, SendsThePixelsDeflatedInPieces) {
    // Noise hardly deflates, so its 18432 bytes stay large enough to need several pieces. The
    // fixed seed gives the same picture on every run.
    std::mt19937 noise(14);
    Picture picture{96, 64, std::vector<uint8_t>(96 * 64 * 3)};
    for (uint8_t& byte : picture.rgb) {
        byte = static_cast<uint8_t>(noise());
    }
    std::string bytes = apc_image(picture, 7);
    ASSERT_TRUE(bytes.starts_with("\x1b_Ga=T,f=24,o=z,s=96,v=64,i=7,C=1,q=2,m=1;"));
    std::string data;
    std::vector<std::string> controls;
    // Each turn takes one whole string: the three-byte opening, the controls up to the semicolon,
    // the data, and the two-byte terminator. Base64 contains neither a semicolon nor an escape, so
    // both searches stop at the right place.
    for (std::size_t at = 0; at < bytes.size();) {
        ASSERT_EQ(bytes.substr(at, 3), "\x1b_G");
        std::size_t semicolon = bytes.find(';', at);
        std::size_t end = bytes.find("\x1b\\", at);
        controls.push_back(bytes.substr(at + 3, semicolon - at - 3));
        data += bytes.substr(semicolon + 1, end - semicolon - 1);
        at = end + 2;
    }
    ASSERT_GT(controls.size(), 2u);
    EXPECT_EQ(controls[1], "m=1");
    EXPECT_EQ(controls.back(), "m=0");
    std::vector<uint8_t> packed = from_base64(data);
    std::vector<uint8_t> pixels(picture.rgb.size());
    // uncompress reads size as the room available and overwrites it with the number of bytes it
    // produced.
    uLongf size = pixels.size();
    ASSERT_EQ(uncompress(pixels.data(), &size, packed.data(), packed.size()), Z_OK);
    EXPECT_EQ(size, picture.rgb.size());
    EXPECT_EQ(pixels, picture.rgb);
}

} // namespace
} // namespace tovek
