#include "frontends/shared/picture_bytes.hpp"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string_view>

namespace tovek {

namespace {

PictureRead unreadable(std::string problem) {
    return {PictureRead::Kind::unreadable, {}, std::move(problem)};
}

constexpr int rgba = 4;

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
    constexpr std::array<std::string_view, 5> signatures = {"\x89PNG\r\n\x1A\n", "\xFF\xD8\xFF",
                                                            "GIF87a", "GIF89a", "BM"};
    std::string_view bytes(reinterpret_cast<const char*>(start.data()), start.size());
    for (std::string_view signature : signatures) {
        if (bytes.starts_with(signature)) {
            return true;
        }
    }
    return false;
}

PictureRead read_picture_bytes(std::span<const uint8_t> bytes) {
    if (!starts_like_a_picture(bytes.first(std::min(bytes.size(), picture_start_size)))) {
        return {};
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return unreadable("the file is larger than any picture that is read");
    }
    auto size = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_memory(bytes.data(), size, &width, &height, &channels)) {
        return unreadable(stbi_failure_reason());
    }
    if (static_cast<long long>(width) * height > largest_picture_pixels) {
        return unreadable("the picture is " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels, more than the " +
                          std::to_string(largest_picture_pixels / 1'000'000) +
                          " million that are read");
    }
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(bytes.data(), size, &width, &height, &channels, rgba),
        &stbi_image_free);
    if (!pixels) {
        return unreadable(stbi_failure_reason());
    }
    return {PictureRead::Kind::picture, over_black(pixels.get(), width, height), {}};
}

} // namespace tovek
