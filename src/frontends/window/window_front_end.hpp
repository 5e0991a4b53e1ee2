#pragma once

#include "frontends/native/front_end_options.hpp"
#include "machine/dos_file_store.hpp"
#include "run/core_table.hpp"

namespace tovek {

// Runs a lesson in a desktop window, on `files`, through the interpreter of `core`: the PC
// display, pixel for pixel, and the keyboard.
RunResult run_window(const CoreTable& core, DosFileStore& files, const FrontEndOptions& options);

} // namespace tovek
