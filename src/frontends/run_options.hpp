#pragma once

#include "console/machine.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tovek {

// What the command line asked for, whichever front end runs the lesson.
struct RunOptions {
    MachineSettings machine;
    uint64_t max_steps = 0;
    std::optional<std::string> dump_screen_file;
    std::optional<std::string> screenshot_file; // a PNG picture of the display at the end
    std::vector<std::pair<char, std::filesystem::path>> mounts;
};

} // namespace tovek
