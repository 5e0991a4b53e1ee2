/*
 * Builds the file store by mounting each drive and directory pair from the options.
 */
#include "frontends/mounted_files.hpp"

namespace tovek {

DosFileStore mounted_files(const RunOptions& options) {
    DosFileStore files;
    for (const auto& [drive, directory] : options.mounts) {
        files.mount(drive, directory);
    }
    return files;
}

} // namespace tovek
