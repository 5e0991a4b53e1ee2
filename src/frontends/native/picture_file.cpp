#include "frontends/native/picture_file.hpp"

#include <stb_image.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace tovek {

namespace {

using File = std::unique_ptr<std::FILE, decltype(&std::fclose)>;

// The formats a teacher's picture comes in, told by their first bytes; the decoder's other
// formats (some of which it guesses at from a few bytes) are not offered to it.
bool is_known_format(std::string_view start) {
    constexpr std::array<std::string_view, 5> signatures = {"\x89PNG\r\n\x1A\n", "\xFF\xD8\xFF",
                                                            "GIF87a", "GIF89a", "BM"};
    for (std::string_view signature : signatures) {
        if (start.starts_with(signature)) {
            return true;
        }
    }
    return false;
}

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

PictureRead read_picture(const std::string& file) {
    File opened(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!opened) {
        return unreadable(std::strerror(errno));
    }
    std::array<char, 8> start{};
    std::size_t got = std::fread(start.data(), 1, start.size(), opened.get());
    if (!is_known_format(std::string_view(start.data(), got))) {
        return {};
    }
    std::rewind(opened.get());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!stbi_info_from_file(opened.get(), &width, &height, &channels)) {
        return unreadable(stbi_failure_reason());
    }
    if (static_cast<long long>(width) * height > largest_picture_pixels) {
        return unreadable("the picture is " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels, more than the " +
                          std::to_string(largest_picture_pixels / 1'000'000) +
                          " million that are read");
    }
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_file(opened.get(), &width, &height, &channels, rgba), &stbi_image_free);
    if (!pixels) {
        return unreadable(stbi_failure_reason());
    }
    return {PictureRead::Kind::picture, over_black(pixels.get(), width, height), {}};
}

} // namespace tovek
