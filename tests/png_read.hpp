// A PNG picture as the tests' tools read it: its decoded colours, 3 bytes a pixel.
#pragma once

#include <png.h>

#include <cstdio>
#include <optional>
#include <vector>

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgb;
};

// The picture, or nothing with the problem on standard output.
inline std::optional<Picture> read_picture(const char* file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) {
        std::printf("--- cannot read %s: %s\n", file, image.message);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGB;
    Picture picture{image.width, image.height, std::vector<unsigned char>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        std::printf("--- cannot read %s: %s\n", file, image.message);
        return std::nullopt;
    }
    return picture;
}
