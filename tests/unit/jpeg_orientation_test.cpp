/*
 * Builds small JPEG files byte by byte and checks which orientation jpeg_orientation reads from
 * each. The helpers nest: word and long_word write numbers in either byte order, exif joins them
 * into a TIFF directory, and segment puts a marker and a length in front. A row of the suite pairs
 * a file joined from such pieces with the expected number; 1 is also the answer where no usable
 * orientation is found.
 */
#include "frontends/shared/jpeg_orientation.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tovek {
namespace {

using Bytes = std::vector<uint8_t>;

// The left operand is a copy, so shared constants such as start can begin many files and stay
// unchanged.
Bytes operator+(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The casts keep the low 16 bits and drop the rest, which lets long_word pass its whole value for
// the low half. 0x0112 becomes 12 01 in little-endian order and 01 12 in big-endian.
Bytes word(bool little, uint32_t value) {
    return little ? Bytes{uint8_t(value), uint8_t(value >> 8)}
                  : Bytes{uint8_t(value >> 8), uint8_t(value)};
}

Bytes long_word(bool little, uint32_t value) {
    return little ? word(little, value) + word(little, value >> 16)
                  : word(little, value >> 16) + word(little, value);
}

struct Entry {
    uint16_t tag, type;
    uint32_t count;
    uint16_t value;
};
constexpr uint16_t orientation = 0x0112;
constexpr uint16_t short_type = 3;

// An Exif segment's data: the TIFF header, whose first directory is `at` (8: right after it),
// and a directory of these entries, the count as given.
Bytes exif(bool little, std::vector<Entry> entries, uint32_t at = 8, int count = -1) {
    // A negative count stands for the true number of entries; any other is written as given, so
    // that a row can claim 0xFFFF entries and hold none.
    Bytes data = Bytes{'E', 'x', 'i', 'f', 0, 0} + Bytes(2, little ? 'I' : 'M') + word(little, 42) +
                 long_word(little, at) + word(little, count < 0 ? entries.size() : count);
    for (const Entry& entry : entries) {
        // The value takes the first two of its four bytes in both byte orders, as TIFF places a
        // SHORT; the zero word brings the entry to 12 bytes.
        data = data + word(little, entry.tag) + word(little, entry.type) +
               long_word(little, entry.count) + word(little, entry.value) + word(little, 0);
    }
    return data + long_word(little, 0);
}

// A segment of a JPEG: FF, the marker, the length (its own two bytes counted), the data.
Bytes segment(uint8_t marker, const Bytes& data, int length = -1) {
    // A row gives its own length to contradict the data: Exif data with one entry is 32 bytes, so
    // its true length is 34 where a row says 900.
    int said = length < 0 ? static_cast<int>(data.size()) + 2 : length;
    return Bytes{0xFF, marker, uint8_t(said >> 8), uint8_t(said)} + data;
}

const Bytes start{0xFF, 0xD8};
const Bytes jfif = segment(0xE0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
const Bytes scan = segment(0xDA, Bytes(10, 0)) + Bytes{0x12, 0x34, 0xFF, 0xD9};

struct Case {
    std::string what;
    Bytes file;
    int orientation;
};

class JpegOrientation : public testing::TestWithParam<Case> {};

TEST_P(JpegOrientation, IsReadFromTheExifBeforeThePicturesDataOrIsAsStored) {
    EXPECT_EQ(jpeg_orientation(GetParam().file), GetParam().orientation) << GetParam().what;
}

const Entry turned_left{orientation, short_type, 1, 6};

// The readable rows expect 6, 8 and 3, so that the fallback 1 can't pass for a value that was
// read. The offset 0xFFFFFFF0 lies 16 below 2^32: adding 20 to it in 32 bits would wrap round to
// 4, back inside the segment.
INSTANTIATE_TEST_SUITE_P(
    Files, JpegOrientation,
    testing::Values(
        Case{"little-endian", start + segment(0xE1, exif(true, {turned_left})) + scan, 6},
        Case{"big-endian, after another entry and the JFIF segment",
             start + jfif +
                 segment(0xE1, exif(false, {{0x010F, 2, 4, 0}, {orientation, short_type, 1, 8}})) +
                 scan,
             8},
        Case{"padding before a marker",
             start + Bytes{0xFF} + segment(0xE1, exif(true, {turned_left})) + scan, 6},
        Case{"an APP1 segment of other data first",
             start + segment(0xE1, {'h', 't', 't', 'p'}) +
                 segment(0xE1, exif(false, {{orientation, short_type, 1, 3}})) + scan,
             3},
        Case{"no Exif", start + jfif + scan, 1},
        Case{"no JPEG", Bytes{0x89, 'P'} + segment(0xE1, exif(true, {turned_left})), 1},
        Case{"Exif after the picture's data",
             start + segment(0xDA, Bytes(10, 0)) + segment(0xE1, exif(true, {turned_left})), 1},
        Case{"a segment longer than the file",
             start + segment(0xE1, exif(true, {turned_left}), 900), 1},
        Case{"a length too short to count itself", start + segment(0xE1, {}, 1) + scan, 1},
        Case{"the file ends in a segment's length", start + Bytes{0xFF, 0xE1, 0x00}, 1},
        Case{"the Exif name cut short", start + segment(0xE1, {'E', 'x'}) + scan, 1},
        Case{"the TIFF header cut short",
             start + segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42}) + scan, 1},
        Case{"the directory beyond the segment",
             start + segment(0xE1, exif(true, {turned_left}, 0xFFFFFFF0)) + scan, 1},
        Case{"more entries counted than the segment holds",
             start + segment(0xE1, exif(true, {}, 8, 0xFFFF)) + scan, 1},
        Case{"an orientation of 9", start + segment(0xE1, exif(true, {{orientation, 3, 1, 9}})), 1},
        Case{"an orientation that is no SHORT",
             start + segment(0xE1, exif(true, {{orientation, 4, 1, 6}})), 1},
        Case{"two orientations counted",
             start + segment(0xE1, exif(true, {{orientation, 3, 2, 6}})), 1}));

} // namespace
} // namespace tovek
