#pragma once

#include "run/session_options.hpp"

#include <filesystem>
#include <utility>
#include <vector>

namespace tovek {

// How the terminal interface shows the graphics modes: as the terminal's answers say it can
// (real pixels where it has them), or as the command line says.
enum class TerminalGraphics { detected, sixel, kitty, cells };

// What the command line asked for, for a front end on this host: the run itself, the host
// directories that stand for DOS drives, and how a terminal shows graphics.
struct FrontEndOptions {
    SessionOptions session;
    std::vector<std::pair<char, std::filesystem::path>> mounts;
    TerminalGraphics terminal_graphics = TerminalGraphics::detected;
};

// A front end: shows the run of a lesson and says how it ended.
using FrontEnd = RunResult (*)(const FrontEndOptions& options);

} // namespace tovek
