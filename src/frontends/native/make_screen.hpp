#pragma once

#include "machine/dithering.hpp"
#include "machine/screen_mode.hpp"

#include <optional>
#include <ostream>
#include <string>

namespace tovek {

// What `tovek --make-screen` is asked for: the screen image to write, its mode and dithering,
// the picture of it to write beside it (none when empty), and the teacher's picture or text.
struct MakeScreenOptions {
    std::string image_file;
    ScreenMode mode = ScreenMode::graphics_320x200;
    Dither dither = Dither::diffusion;
    std::string preview_file;
    std::string input;
};

// Why the image and the preview cannot be written under the names asked for: one of them would
// replace the teacher's picture or text (the file itself or the name it is read by), or both
// would go to one file; nothing when they can.
std::optional<std::string> clashing_names(const MakeScreenOptions& options);

// Makes the screen image, and the preview when asked for, as whole new files. Warnings and the
// problem that stopped it go to `said`; the exit status: 0 when made, 1 for an input that makes
// no image or a file not written (the image is then as it was), 2 for a module of another
// build, 130 for a stop signal.
int run_make_screen(const MakeScreenOptions& options, std::ostream& said);

} // namespace tovek
