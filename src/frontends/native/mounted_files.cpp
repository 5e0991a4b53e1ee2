/*
 * Mounts the command line's drives in a new store, then gives it the shared stop flag and signal
 * set.
 */
#include "frontends/native/mounted_files.hpp"

#include "frontends/native/signals.hpp"

namespace tovek {

DosFileStore mounted_files(const FrontEndOptions& options) {
    DosFileStore files;
    for (const auto& [drive, directory] : options.mounts) {
        files.mount(drive, directory);
    }
    files.stop_when({stop_flag(), stop_signal_set()});
    return files;
}

} // namespace tovek
