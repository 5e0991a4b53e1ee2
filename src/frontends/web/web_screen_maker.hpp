#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// Screen images made in the page of a teacher's picture, as `tovek --make-screen` makes them,
// with the picture of what the lesson will show; each kept until the next is made.
class WebScreenMaker {
  public:
    // Whether the picture in `bytes` (PNG, JPEG, GIF or BMP) made an image for the mode and
    // the dithering, named as on the command line (medg, higr, text; diffusion, ordered,
    // none); when not, `problem` says why, and there is no image.
    bool make(std::span<const uint8_t> bytes, std::string_view mode, std::string_view dither);

    // The screen image file's bytes.
    const std::string& image() const { return image_; }
    // What the lesson shows, as `--preview` draws it: RGBA, alpha 255.
    const std::vector<uint8_t>& preview() const { return preview_; }
    int preview_width() const { return preview_width_; }
    int preview_height() const { return preview_height_; }
    const std::string& problem() const { return problem_; }

  private:
    bool refuse(std::string problem);

    std::string image_;
    std::vector<uint8_t> preview_;
    int preview_width_ = 0;
    int preview_height_ = 0;
    std::string problem_;
};

} // namespace tovek
