#include "frontends/native/mounted_files.hpp"

namespace tovek {

DosFileStore mounted_files(const FrontEndOptions& options) {
    DosFileStore files;
    for (const auto& [drive, directory] : options.mounts) {
        files.mount(drive, directory);
    }
    return files;
}

} // namespace tovek
