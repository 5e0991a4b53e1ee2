/*
 * Opens a file first and checks its type on the descriptor, so the check concerns the very file
 * returned.
 */
#include "classroom/open_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace tovek::classroom {

std::optional<OpenFile> open_regular_file(const std::filesystem::path& place) {
    // Without O_NONBLOCK, opening a named pipe would wait for a writer.
    OpenFile file(::open(place.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    if (file.descriptor() < 0 || ::fstat(file.descriptor(), &status) != 0 ||
        !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return file;
}

} // namespace tovek::classroom
