#pragma once

#include "run/session_options.hpp"

#include <filesystem>
#include <utility>
#include <vector>

namespace tovek {

// What the command line asked for, for a front end on this host: the run itself, and the
// host directories that stand for DOS drives.
struct FrontEndOptions {
    SessionOptions session;
    std::vector<std::pair<char, std::filesystem::path>> mounts;
};

// A front end: shows the run of a lesson and says how it ended.
using FrontEnd = RunResult (*)(const FrontEndOptions& options);

} // namespace tovek
