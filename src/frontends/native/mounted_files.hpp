#pragma once

#include "frontends/native/front_end_options.hpp"
#include "machine/dos_file_store.hpp"

namespace tovek {

// The host's files as the lesson sees them, with the drives the command line mounted.
DosFileStore mounted_files(const FrontEndOptions& options);

} // namespace tovek
