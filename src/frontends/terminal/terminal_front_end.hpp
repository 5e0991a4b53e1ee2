#pragma once

#include "frontends/native/front_end_options.hpp"

namespace tovek {

// Runs a lesson for a student at a terminal: the emulated screen drawn in it, the keys read
// from it, and the terminal given back as it was when the run ends.
RunResult run_terminal(const FrontEndOptions& options);

} // namespace tovek
