/*
 * Hands the picture to libpng's simplified API and turns a failure into words.
 */
#include "frontends/native/png_file.hpp"

#include <png.h>

namespace tovek {

std::optional<std::string> write_png(const std::string& file, const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // The two zeros ask for no conversion to 8 bits and for rows packed without padding, which is
    // how `rgb` holds them.
    if (!png_image_write_to_file(&image, file.c_str(), 0, picture.rgb.data(), 0, nullptr)) {
        std::string problem = image.message;
        png_image_free(&image);
        return "cannot write the screenshot " + file + ": " + problem;
    }
    return std::nullopt;
}

} // namespace tovek
