#pragma once

#include "frontends/native/front_end_options.hpp"
#include "machine/dos_file_store.hpp"

namespace tovek {

// The host's files as the lesson sees them, with the drives the command line mounted; a stop
// signal (once `catch_stop_signals` has the handlers in place) ends a wait on any of them.
DosFileStore mounted_files(const FrontEndOptions& options);

} // namespace tovek
