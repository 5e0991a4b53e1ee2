#include "frontends/shared/picture_bytes.hpp"

#include "frontends/shared/jpeg_orientation.hpp"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace tovek {

namespace {

PictureRead unreadable(std::string problem) {
    return {PictureRead::Kind::unreadable, {}, std::move(problem)};
}

constexpr int rgba = 4;

// A BMP file's info header, after its 14-byte file header, starts with its own size, which
// says its version; a text that starts with "BM" has none of them there.
constexpr std::size_t bmp_info_at = 14;
constexpr std::array<uint32_t, 6> bmp_info_sizes = {12, 40, 52, 56, 108, 124};
constexpr std::size_t bmp_compression_at = 30; // in the info headers of 40 bytes and more
constexpr uint32_t bmp_uncompressed = 0;
constexpr uint32_t bmp_bit_fields = 3; // uncompressed too, the colours' bits masked

uint32_t little_endian_32(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
}

bool is_bmp(std::span<const uint8_t> bytes) {
    return bytes.size() >= bmp_info_at + 4 && bytes[0] == 'B' && bytes[1] == 'M' &&
           std::count(bmp_info_sizes.begin(), bmp_info_sizes.end(),
                      little_endian_32(bytes, bmp_info_at)) > 0;
}

bool is_compressed_bmp(std::span<const uint8_t> bytes) {
    if (!is_bmp(bytes) || bytes.size() < bmp_compression_at + 4) {
        return false;
    }
    uint32_t compression = little_endian_32(bytes, bmp_compression_at);
    return compression != bmp_uncompressed && compression != bmp_bit_fields;
}

// A picture's size as its header says it (a BMP's height negative when its rows run from the
// top) or as it was decoded, when that is more pixels than are read.
std::optional<std::string> too_large(int width, int height) {
    long long across = std::llabs(width);
    long long down = std::llabs(height);
    if (across * down <= largest_picture_pixels) {
        return std::nullopt;
    }
    return "the picture is " + std::to_string(across) + " x " + std::to_string(down) +
           " pixels, more than the " + std::to_string(largest_picture_pixels / 1'000'000) +
           " million that are read";
}

// The pixels over black, as much of each colour as it is opaque.
Picture over_black(const stbi_uc* pixels, int width, int height) {
    Picture picture{width, height,
                    std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    for (std::size_t pixel = 0; pixel < static_cast<std::size_t>(width) * height; ++pixel) {
        const stbi_uc* from = pixels + pixel * rgba;
        for (int part = 0; part < 3; ++part) {
            picture.rgb[pixel * 3 + part] =
                static_cast<uint8_t>((from[part] * from[3] + 127) / 255);
        }
    }
    return picture;
}

} // namespace

// The decoder's other formats (some of which it guesses at from a few bytes) are not offered
// to it.
bool starts_like_a_picture(std::span<const uint8_t> start) {
    constexpr std::array<std::string_view, 4> signatures = {"\x89PNG\r\n\x1A\n", "\xFF\xD8\xFF",
                                                            "GIF87a", "GIF89a"};
    std::string_view bytes(reinterpret_cast<const char*>(start.data()), start.size());
    return is_bmp(start) ||
           std::any_of(signatures.begin(), signatures.end(), [bytes](std::string_view signature) {
               return bytes.starts_with(signature);
           });
}

PictureRead read_picture_bytes(std::span<const uint8_t> bytes) {
    if (!starts_like_a_picture(bytes.first(std::min(bytes.size(), picture_start_size)))) {
        return {};
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return unreadable("the file is larger than any picture that is read");
    }
    if (is_compressed_bmp(bytes)) {
        return unreadable("the BMP is compressed, and compressed BMPs are not read: save it "
                          "uncompressed");
    }
    auto size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        return unreadable(stbi_failure_reason());
    }
    if (std::optional<std::string> problem = too_large(width, height)) {
        return unreadable(*problem);
    }
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, rgba),
        &stbi_image_free);
    if (!pixels) {
        return unreadable(stbi_failure_reason());
    }
    if (std::optional<std::string> problem = too_large(width, height)) {
        return unreadable(*problem);
    }
    return {PictureRead::Kind::picture,
            upright(over_black(pixels.get(), width, height), jpeg_orientation(bytes)),
            {}};
}

} // namespace tovek
