#pragma once

#include "core/start_up.hpp"
#include "frontends/run_options.hpp"

namespace tovek {

// Runs a lesson with the keys from standard input and the transcript on standard output.
RunResult run_headless(const RunOptions& options);

} // namespace tovek
