#include "machine/picture_fitting.hpp"

#include <algorithm>
#include <cmath>

namespace tovek {

namespace {

// What one pixel of the smaller side takes of the larger: the first pixel it covers and the
// share of each pixel from there.
struct Span {
    int first = 0;
    std::vector<double> shares;
};

// The spans that `to` pixels take of `from`, each the same width, the shares of each adding
// up to 1.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> result(static_cast<std::size_t>(to));
    double width = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        double start = i * width;
        double end = start + width;
        Span& span = result[static_cast<std::size_t>(i)];
        span.first = static_cast<int>(start);
        for (int pixel = span.first; pixel < from && pixel < end; ++pixel) {
            double covered =
                std::min(end, pixel + 1.0) - std::max(start, static_cast<double>(pixel));
            span.shares.push_back(covered / width);
        }
    }
    return result;
}

// The picture resampled to width x height, every channel as a mean over the area covered.
std::vector<double> resampled(const Picture& picture, int width, int height) {
    std::vector<Span> across = spans(picture.width, width);
    std::vector<Span> down = spans(picture.height, height);
    // The rows of a large picture, narrowed: floats keep them at half the memory.
    std::vector<float> rows(static_cast<std::size_t>(width) * picture.height * 3);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Span& span = across[static_cast<std::size_t>(x)];
            for (std::size_t k = 0; k < span.shares.size(); ++k) {
                std::size_t from =
                    (static_cast<std::size_t>(y) * picture.width + span.first + k) * 3;
                std::size_t to = (static_cast<std::size_t>(y) * width + x) * 3;
                for (int part = 0; part < 3; ++part) {
                    rows[to + part] +=
                        static_cast<float>(picture.rgb[from + part] * span.shares[k]);
                }
            }
        }
    }
    std::vector<double> result(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const Span& span = down[static_cast<std::size_t>(y)];
        for (std::size_t k = 0; k < span.shares.size(); ++k) {
            for (int x = 0; x < width; ++x) {
                std::size_t from = ((span.first + k) * width + x) * 3;
                std::size_t to = (static_cast<std::size_t>(y) * width + x) * 3;
                for (int part = 0; part < 3; ++part) {
                    result[to + part] += rows[from + part] * span.shares[k];
                }
            }
        }
    }
    return result;
}

} // namespace

Picture fit_picture(const Picture& picture, PixelGrid grid) {
    if (picture.width == grid.columns && picture.height == grid.rows) {
        return picture;
    }
    // The scale from the picture to the display, the same both ways, so its shape is kept.
    double scale = std::min(static_cast<double>(grid.columns * grid.pixel_width) / picture.width,
                            static_cast<double>(grid.rows * grid.pixel_height) / picture.height);
    auto fitted = [scale](int size, int pixel, int most) {
        return std::clamp(static_cast<int>(std::lround(size * scale / pixel)), 1, most);
    };
    int width = fitted(picture.width, grid.pixel_width, grid.columns);
    int height = fitted(picture.height, grid.pixel_height, grid.rows);
    std::vector<double> inside = resampled(picture, width, height);

    Picture result{grid.columns, grid.rows,
                   std::vector<uint8_t>(static_cast<std::size_t>(grid.columns) * grid.rows * 3)};
    int left = (grid.columns - width) / 2;
    int top = (grid.rows - height) / 2;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::size_t from = (static_cast<std::size_t>(y) * width + x) * 3;
            std::size_t to = (static_cast<std::size_t>(top + y) * grid.columns + left + x) * 3;
            for (int part = 0; part < 3; ++part) {
                result.rgb[to + part] =
                    static_cast<uint8_t>(std::clamp(std::lround(inside[from + part]), 0L, 255L));
            }
        }
    }
    return result;
}

} // namespace tovek
