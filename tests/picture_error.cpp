// How far a picture shown on the display is from the picture it was made of: the mean distance
// between their colours (red, green and blue as a point, 0 to 441), pixel by pixel, and again
// between the mean colours of each 16 x 16 block (two cells of the text screen), which is what
// an eye a few steps from the screen sees of a dithered picture. Prints "pixels E blocks E";
// exit status 1 when the two pictures cannot be read or differ in size.
#include "png_read.hpp"

#include <cmath>
#include <cstdio>

namespace {

constexpr unsigned block = 16;

double distance(const double* a, const double* b) {
    double sum = 0;
    for (int part = 0; part < 3; ++part) {
        sum += (a[part] - b[part]) * (a[part] - b[part]);
    }
    return std::sqrt(sum);
}

// The mean colour of each size x size block, rows of blocks from the top.
std::vector<double> block_means(const Picture& picture, unsigned size) {
    unsigned across = picture.width / size;
    unsigned down = picture.height / size;
    std::vector<double> means(static_cast<std::size_t>(across) * down * 3);
    for (unsigned y = 0; y < down * size; ++y) {
        for (unsigned x = 0; x < across * size; ++x) {
            std::size_t to = ((y / size) * across + x / size) * 3;
            for (int part = 0; part < 3; ++part) {
                means[to + part] += picture.rgb[(y * picture.width + x) * 3 + part];
            }
        }
    }
    for (double& mean : means) {
        mean /= size * size;
    }
    return means;
}

double mean_distance(const std::vector<double>& a, const std::vector<double>& b) {
    double total = 0;
    for (std::size_t at = 0; at < a.size(); at += 3) {
        total += distance(&a[at], &b[at]);
    }
    return total / static_cast<double>(a.size() / 3);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: picture_error PICTURE.png SHOWN.png\n");
        return 2;
    }
    std::optional<Picture> picture = read_picture(argv[1]);
    std::optional<Picture> shown = read_picture(argv[2]);
    if (!picture || !shown) {
        return 1;
    }
    if (picture->width != shown->width || picture->height != shown->height) {
        std::printf("--- %s is %ux%u, %s %ux%u\n", argv[1], picture->width, picture->height,
                    argv[2], shown->width, shown->height);
        return 1;
    }
    std::printf("pixels %.1f blocks %.1f\n",
                mean_distance(block_means(*picture, 1), block_means(*shown, 1)),
                mean_distance(block_means(*picture, block), block_means(*shown, block)));
    return 0;
}
