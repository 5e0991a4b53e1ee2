/*
 * Encodes an RGB picture as PNG bytes in memory with libpng's simplified API.
 */
#include "frontends/native/png_file.hpp"

#include <png.h>

namespace tovek {

namespace {
png_image image_of(const Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    // Three bytes a pixel, as the rgb vector holds them; the row stride of 0 passed later means
    // rows without padding.
    image.format = PNG_FORMAT_RGB;
    return image;
}
} // namespace

std::optional<std::string> encode_png(const Picture& picture, std::string& bytes) {
    png_image image = image_of(picture);
    png_alloc_size_t size = 0;
    // Asked once for the size, then written into room of that size.
    if (png_image_write_to_memory(&image, nullptr, &size, 0, picture.rgb.data(), 0, nullptr)) {
        bytes.resize(size);
        if (png_image_write_to_memory(&image, bytes.data(), &size, 0, picture.rgb.data(), 0,
                                      nullptr)) {
            // The second call sets size to the bytes really written, so any spare room is cut off.
            bytes.resize(size);
            return std::nullopt;
        }
    }
    std::string problem = image.message;
    png_image_free(&image);
    return problem;
}

} // namespace tovek
