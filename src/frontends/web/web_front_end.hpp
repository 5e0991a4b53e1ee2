#pragma once

#include "frontends/web/web_host.hpp"
#include "machine/render.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tovek {

// The interpreter of the page: one run at a time in the folder the page fills with the lesson's
// files, the keys and the stop the page gives, and the pictures of the display it draws.
class WebFrontEnd {
  public:
    // Runs the lesson program `program` (the program prompt asks when it is empty) in the
    // folder /lesson; the exit status as the command line gives it. The words beside the screen
    // go to standard error.
    int run(std::string_view program);
    // A key event of the page; whether it was a key of the PC (the page then keeps it from the
    // browser).
    bool press(std::string_view key, int modifiers);
    void stop() { host_.ask_to_stop(); }

    // The display as `--screenshot` renders it, in that half of the blink: RGBA, alpha 255.
    const std::vector<uint8_t>& picture(BlinkPhase phase);
    int picture_width() const { return picture_width_; }
    int picture_height() const { return picture_height_; }
    // Whether anything on the display blinks.
    bool blinks();
    // Changes whenever display memory changes, from one run to the next as well.
    double display_generation() const {
        return generations_before_ + static_cast<double>(host_.display().generation());
    }

  private:
    WebHost host_;
    bool running_ = false;
    double generations_before_ = 0; // of the runs before this one
    std::vector<uint8_t> picture_;
    int picture_width_ = 0;
    int picture_height_ = 0;
    std::optional<double> blinks_checked_at_; // the generation `blinks_` was found for
    bool blinks_ = false;
};

} // namespace tovek
