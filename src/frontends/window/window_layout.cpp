/*
 * Works out sizes and positions for the window in whole pixels, keeping no state and calling
 * nothing of SDL. The sizing rests on `fitted_size`: `place_picture` and `whole_scale` ask it how
 * large a picture is shown, and `window_size` falls back on it, so the three agree. The remaining
 * functions allow for the frame around a window's inside.
 */
#include "frontends/window/window_layout.hpp"

#include <algorithm>
#include <cstdint>

namespace tovek {

namespace {
bool empty(PixelSize size) {
    return size.width <= 0 || size.height <= 0;
}

bool fits(PixelSize size, PixelSize room) {
    return size.width <= room.width && size.height <= room.height;
}

PixelSize times(PixelSize size, int factor) {
    return {size.width * factor, size.height * factor};
}

// `part` of `whole` pixels at the size `whole` was given, to the nearest pixel.
int share(int part, int whole, int given) {
    // Half of `whole` is added to round to the nearest: 350 of 640 at 1000 is 350320 / 640 = 547.
    // The product is taken in 64 bits so that it cannot overflow.
    return static_cast<int>((int64_t{part} * given + whole / 2) / whole);
}
} // namespace

PixelSize fitted_size(PixelSize room, PixelSize own) {
    if (empty(own)) {
        return own;
    }
    int whole = std::min(room.width / own.width, room.height / own.height);
    if (whole >= 2) {
        return times(own, whole);
    }
    if (whole < 1) {
        return own;
    }
    // Compares room to own size on both sides without dividing: for 640x400 in 1000x700, 400000 <=
    // 448000, so the width limits and the result is 1000x625.
    bool width_limits = int64_t{room.width} * own.height <= int64_t{room.height} * own.width;
    if (width_limits) {
        return {room.width, std::min(room.height, share(own.height, own.width, room.width))};
    }
    return {std::min(room.width, share(own.width, own.height, room.height)), room.height};
}

Placement place_picture(PixelSize drawable, PixelSize picture, int bar_rows) {
    PixelSize framed{picture.width, picture.height + bar_rows};
    PixelSize size = fitted_size(drawable, framed);
    // The bar gets what the picture leaves of the height, so rounding opens no gap between them.
    int height = empty(framed) ? 0 : share(picture.height, framed.height, size.height);
    return {(drawable.width - size.width) / 2, (drawable.height - size.height) / 2, size.width,
            height, size.height - height};
}

std::optional<int> whole_scale(PixelSize window, PixelSize shown) {
    PixelSize size = fitted_size(window, shown);
    if (empty(shown) || size.width % shown.width != 0) {
        return std::nullopt;
    }
    int factor = size.width / shown.width;
    // A width that divides evenly is not enough: 10x400 in 500x401 is shown at 10x401, which is no
    // whole factor.
    return times(shown, factor) == size ? std::optional<int>(factor) : std::nullopt;
}

PixelSize window_size(PixelSize shown, std::optional<int> scale, PixelSize room) {
    if (scale && *scale >= 1 && fits(times(shown, *scale), room)) {
        return times(shown, *scale);
    }
    return fitted_size(room, shown);
}

PixelSize room_inside(PixelSize room, WindowFrame frame) {
    // This can come out zero or negative, for which `fitted_size` gives back the own size.
    return {room.width - frame.left - frame.right, room.height - frame.top - frame.bottom};
}

bool frame_within(PixelArea area, PixelArea inside, WindowFrame frame) {
    return inside.x - frame.left >= area.x && inside.y - frame.top >= area.y &&
           inside.x + inside.width + frame.right <= area.x + area.width &&
           inside.y + inside.height + frame.bottom <= area.y + area.height;
}

PixelArea centred_with_frame(PixelArea area, PixelSize size, WindowFrame frame) {
    PixelSize framed{size.width + frame.left + frame.right, size.height + frame.top + frame.bottom};
    int x = area.x + std::max(0, (area.width - framed.width) / 2);
    int y = area.y + std::max(0, (area.height - framed.height) / 2);
    return {x + frame.left, y + frame.top, size.width, size.height};
}

} // namespace tovek
