#pragma once

#include "frontends/native/front_end_options.hpp"
#include "machine/dos_file_store.hpp"
#include "run/core_table.hpp"

namespace tovek {

// Runs a lesson for a student at a terminal, on `files`, through the interpreter of `core`: the
// emulated screen drawn in it, the keys read from it, and the terminal given back as it was
// when the run ends.
RunResult run_terminal(const CoreTable& core, DosFileStore& files, const FrontEndOptions& options);

} // namespace tovek
