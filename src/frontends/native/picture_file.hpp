#pragma once

#include "machine/render.hpp"

#include <string>

namespace tovek {

// What a file read as a picture held: a picture of PNG, JPEG, GIF or BMP (the first frame of
// an animation; a transparent part black, as the display's background is), no picture at all,
// or a picture that cannot be read, `problem` saying why.
struct PictureRead {
    enum class Kind { picture, not_a_picture, unreadable };
    Kind kind = Kind::not_a_picture;
    Picture picture;
    std::string problem;
};

// A larger picture is refused before it is decoded, so that a small file that says it holds
// a vast picture cannot take all the memory.
constexpr long long largest_picture_pixels = 50'000'000;

PictureRead read_picture(const std::string& file);

} // namespace tovek
