#pragma once

#include "core/start_up.hpp"
#include "frontends/run_options.hpp"

namespace tovek {

// Runs a lesson for a student at a terminal: the emulated screen drawn in it, the keys read
// from it, and the terminal given back as it was when the run ends.
RunResult run_terminal(const RunOptions& options);

} // namespace tovek
