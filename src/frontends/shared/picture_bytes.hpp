#pragma once

#include "machine/render.hpp"

#include <cstdint>
#include <span>
#include <string>

namespace tovek {

// What a file read as a picture held: a picture of PNG, JPEG, GIF or BMP (the first frame of
// an animation; a transparent part black, as the display's background is; a photograph
// upright, as its JPEG says it is seen), no picture at all, or a picture that cannot be read
// (a compressed BMP among them), `problem` saying why.
struct PictureRead {
    enum class Kind { picture, not_a_picture, unreadable };
    Kind kind = Kind::not_a_picture;
    Picture picture;
    std::string problem;
};

// A larger picture is refused before it is decoded, so that a small file that says it holds
// a vast picture cannot take all the memory.
constexpr long long largest_picture_pixels = 50'000'000;

// Whether a file that starts with these bytes (the first `picture_start_size` of them, or the
// whole of a shorter file) is in one of the formats a teacher's picture comes in: so many that
// a BMP's header says its version.
constexpr std::size_t picture_start_size = 18;
bool starts_like_a_picture(std::span<const uint8_t> start);

// The picture in a file's bytes, on the command line and in the page alike.
PictureRead read_picture_bytes(std::span<const uint8_t> bytes);

} // namespace tovek
