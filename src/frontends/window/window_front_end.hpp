#pragma once

#include "frontends/native/front_end_options.hpp"

namespace tovek {

// Runs a lesson in a desktop window: the PC display, pixel for pixel, and the keyboard.
RunResult run_window(const FrontEndOptions& options);

} // namespace tovek
