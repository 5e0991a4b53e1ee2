#pragma once

#include "frontends/native/front_end_options.hpp"

namespace tovek {

// Runs a lesson with the keys from standard input and the transcript on standard output.
RunResult run_headless(const FrontEndOptions& options);

} // namespace tovek
