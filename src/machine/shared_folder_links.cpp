#include "machine/shared_folder_links.hpp"

#include <unistd.h>

namespace tovek {

bool may_write_through_link(const std::filesystem::path& place, const struct stat& link) {
    if (link.st_uid == ::geteuid()) {
        return true;
    }
    std::filesystem::path folder = place.parent_path().empty() ? "." : place.parent_path();
    struct stat holder {};
    return ::stat(folder.c_str(), &holder) == 0 && holder.st_uid == link.st_uid;
}

} // namespace tovek
