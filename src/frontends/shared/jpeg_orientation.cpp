#include "frontends/shared/jpeg_orientation.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace tovek {

namespace {

constexpr int as_stored = 1;
constexpr int orientations = 8;

constexpr uint8_t marker_start = 0xFF;
constexpr uint8_t start_of_image = 0xD8;
constexpr uint8_t start_of_scan = 0xDA; // the picture's data follows
constexpr uint8_t end_of_image = 0xD9;
constexpr uint8_t exif_segment = 0xE1;

// Markers that stand alone, with no length and nothing after them.
bool stands_alone(uint8_t marker) {
    constexpr uint8_t temporary = 0x01;
    constexpr uint8_t first_restart = 0xD0;
    constexpr uint8_t last_restart = 0xD7;
    return marker == temporary || marker == start_of_image ||
           (marker >= first_restart && marker <= last_restart);
}

// The Exif data: its name, then a TIFF header (the byte order, 42, where the first directory
// is) and that directory's entries, 12 bytes each.
constexpr std::string_view exif_name{"Exif\0\0", 6};
constexpr std::size_t tiff_header_size = 8;
constexpr uint16_t tiff_mark = 42;
constexpr std::size_t entry_size = 12;
constexpr uint16_t orientation_tag = 0x0112;
constexpr uint16_t short_type = 3;

class TiffBytes {
  public:
    TiffBytes(std::span<const uint8_t> bytes, bool little_endian)
        : bytes_(bytes), little_endian_(little_endian) {}

    // Whether `count` bytes at `at` lie within them.
    bool holds(std::size_t at, std::size_t count) const {
        return at <= bytes_.size() && count <= bytes_.size() - at;
    }
    uint16_t word(std::size_t at) const {
        return little_endian_ ? static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8)
                              : static_cast<uint16_t>(bytes_[at] << 8 | bytes_[at + 1]);
    }
    uint32_t long_word(std::size_t at) const {
        uint32_t first = word(at);
        uint32_t second = word(at + 2);
        return little_endian_ ? second << 16 | first : first << 16 | second;
    }

  private:
    std::span<const uint8_t> bytes_;
    bool little_endian_;
};

// The Orientation in the first directory of an Exif segment's data; nothing when it holds none
// that can be read.
std::optional<int> exif_orientation(std::span<const uint8_t> segment) {
    std::string_view name(reinterpret_cast<const char*>(segment.data()),
                          std::min(segment.size(), exif_name.size()));
    if (name != exif_name || segment.size() < exif_name.size() + tiff_header_size) {
        return std::nullopt;
    }
    std::span<const uint8_t> tiff = segment.subspan(exif_name.size());
    if (tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M')) {
        return std::nullopt;
    }
    TiffBytes read(tiff, tiff[0] == 'I');
    if (read.word(2) != tiff_mark) {
        return std::nullopt;
    }
    std::size_t directory = read.long_word(4);
    if (!read.holds(directory, 2)) {
        return std::nullopt;
    }
    int entries = read.word(directory);
    for (int entry = 0; entry < entries; ++entry) {
        std::size_t at = directory + 2 + static_cast<std::size_t>(entry) * entry_size;
        if (!read.holds(at, entry_size)) {
            return std::nullopt;
        }
        if (read.word(at) != orientation_tag) {
            continue;
        }
        int value = read.word(at + 8);
        bool one_short = read.word(at + 2) == short_type && read.long_word(at + 4) == 1;
        if (!one_short || value < as_stored || value > orientations) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

uint16_t big_endian_16(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

} // namespace

int jpeg_orientation(std::span<const uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != marker_start || bytes[1] != start_of_image) {
        return as_stored;
    }
    std::size_t at = 2;
    // Each segment: FF, its marker, and (but for a few) its length, the length's two bytes
    // counted, then what it holds; FFs may pad between them.
    while (at + 1 < bytes.size() && bytes[at] == marker_start) {
        uint8_t marker = bytes[at + 1];
        if (marker == marker_start) {
            ++at;
            continue;
        }
        if (stands_alone(marker)) {
            at += 2;
            continue;
        }
        if (marker == start_of_scan || marker == end_of_image || at + 4 > bytes.size()) {
            break;
        }
        std::size_t length = big_endian_16(bytes, at + 2);
        if (length < 2 || length > bytes.size() - at - 2) {
            break;
        }
        if (marker == exif_segment) {
            if (std::optional<int> found = exif_orientation(bytes.subspan(at + 4, length - 2))) {
                return *found;
            }
        }
        at += 2 + length;
    }
    return as_stored;
}

Picture upright(Picture stored, int orientation) {
    if (orientation <= as_stored || orientation > orientations) {
        return stored;
    }
    // 5 to 8 turn a quarter, the stored rows becoming the columns; after that the stored
    // columns are taken from the right (2, 3, 7, 8) and the rows from the bottom (3, 4, 6, 7).
    bool turned = orientation >= 5;
    bool from_right = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    bool from_bottom = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
    Picture seen{turned ? stored.height : stored.width, turned ? stored.width : stored.height,
                 std::vector<uint8_t>(stored.rgb.size())};
    for (int y = 0; y < seen.height; ++y) {
        for (int x = 0; x < seen.width; ++x) {
            auto [column, row] = turned ? std::pair(y, x) : std::pair(x, y);
            column = from_right ? stored.width - 1 - column : column;
            row = from_bottom ? stored.height - 1 - row : row;
            std::size_t from = (static_cast<std::size_t>(row) * stored.width + column) * 3;
            std::size_t to = (static_cast<std::size_t>(y) * seen.width + x) * 3;
            std::copy_n(stored.rgb.begin() + static_cast<std::ptrdiff_t>(from), 3,
                        seen.rgb.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return seen;
}

} // namespace tovek
