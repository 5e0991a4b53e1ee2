#pragma once

#include "console/dos_file_store.hpp"
#include "frontends/run_options.hpp"

namespace tovek {

// The host's files as the lesson sees them, with the drives the command line mounted.
DosFileStore mounted_files(const RunOptions& options);

} // namespace tovek
