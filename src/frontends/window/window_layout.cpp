/*
 * Whole-number arithmetic for sizing and centring the picture; placement and window size both go
 * through whole_scale, so they agree on what fits.
 */
#include "frontends/window/window_layout.hpp"

#include <algorithm>

namespace tovek {

int whole_scale(PixelSize window, PixelSize picture) {
    // An empty picture would make the divisions below divide by zero.
    if (picture.width <= 0 || picture.height <= 0) {
        return 1;
    }
    // The tighter side decides: 1920x1080 around 640x400 gives min(3, 2) = 2.
    return std::max(1, std::min(window.width / picture.width, window.height / picture.height));
}

Placement place_picture(PixelSize drawable, PixelSize picture) {
    int scale = whole_scale(drawable, picture);
    int width = picture.width * scale;
    int height = picture.height * scale;
    // An odd margin leaves its extra pixel at the right or bottom.
    return {scale, (drawable.width - width) / 2, (drawable.height - height) / 2, width, height};
}

PixelSize window_size(PixelSize picture, int scale, PixelSize room) {
    int fitting = std::min(std::max(scale, 1), whole_scale(room, picture));
    return {picture.width * fitting, picture.height * fitting};
}

} // namespace tovek
