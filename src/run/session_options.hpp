#pragma once

#include "machine/machine.hpp"
#include "machine/render.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tovek {

// Writes a picture to a file; the problem in words when it could not. Front ends that can
// write pictures give one, so the interpreter needs no picture format of its own.
using PictureWriter = std::optional<std::string> (*)(const std::string& file,
                                                     const Picture& picture);

// What the command line asked of a run, whichever front end shows it.
struct SessionOptions {
    MachineSettings machine;
    uint64_t max_steps = 0;
    bool read_lines_as_written = false;
    // The folder of the call stack files, as a DOS name; empty: the current folder.
    std::string state_folder;
    std::optional<std::string> dump_screen_file;
    std::optional<std::string> screenshot_file; // a picture of the display at the end
    PictureWriter write_picture = nullptr;
};

} // namespace tovek
