// Compares two PNG pictures pixel for pixel (their decoded colours, not their bytes): exit
// status 0 when they are the same, 1 with the first difference on standard output otherwise.
#include "png_read.hpp"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: png_compare EXPECTED.png ACTUAL.png\n");
        return 2;
    }
    std::optional<Picture> expected = read_picture(argv[1]);
    std::optional<Picture> actual = read_picture(argv[2]);
    if (!expected || !actual) {
        return 1;
    }
    // Must come before the pixels: 2x3 and 3x2 pictures both fill 18 bytes, and the loop is
    // bounded by the expected picture alone.
    if (expected->width != actual->width || expected->height != actual->height) {
        std::printf("--- picture is %ux%u, expected %ux%u\n", actual->width, actual->height,
                    expected->width, expected->height);
        return 1;
    }
    for (std::size_t at = 0; at < expected->rgb.size(); at += 3) {
        for (std::size_t part = 0; part < 3; ++part) {
            if (expected->rgb[at + part] != actual->rgb[at + part]) {
                // In a picture 4 wide, offset 18 is pixel 6, so x 2, y 1.
                std::size_t pixel = at / 3;
                std::printf("--- picture differs first at x %zu, y %zu\n", pixel % expected->width,
                            pixel / expected->width);
                return 1;
            }
        }
    }
    return 0;
}
