#include "machine/shared_folder_links.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace tovek {

namespace fs = std::filesystem;

namespace {

constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;

bool same_entry(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// The folder `part` of `folder` when it is a link that may be written through, looked at again
// once it is open so that a link put there meanwhile is not followed either.
Descriptor through_link(int folder, const fs::path& part, bool& refused) {
    int failure = errno;
    struct stat link {};
    if (::fstatat(folder, part.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISLNK(link.st_mode)) {
        errno = failure;
        return Descriptor();
    }
    refused = !may_write_through_link(folder, link);
    if (refused) {
        errno = EACCES;
        return Descriptor();
    }
    Descriptor next(::openat(folder, part.c_str(), folder_flags));
    struct stat still {};
    refused = next && (::fstatat(folder, part.c_str(), &still, AT_SYMLINK_NOFOLLOW) != 0 ||
                       !same_entry(still, link));
    if (refused) {
        errno = EACCES;
        return Descriptor();
    }
    return next;
}

} // namespace

bool may_write_through_link(int folder, const struct stat& link) {
    if (link.st_uid == ::geteuid()) {
        return true;
    }
    struct stat holder {};
    return ::fstat(folder, &holder) == 0 && holder.st_uid == link.st_uid;
}

Descriptor open_folder_of(const fs::path& place, fs::path& refused) {
    const fs::path folder = place.parent_path();
    fs::path walked = folder.root_path();
    Descriptor at(::open(walked.empty() ? "." : walked.c_str(), folder_flags));
    for (const fs::path& part : folder.relative_path()) {
        if (!at || part.empty()) {
            continue;
        }
        walked /= part;
        // A link as the last part of the way is refused with ELOOP, or with ENOTDIR when it is
        // asked for a folder.
        Descriptor next(::openat(at.get(), part.c_str(), folder_flags | O_NOFOLLOW));
        if (!next && (errno == ELOOP || errno == ENOTDIR)) {
            bool others = false;
            next = through_link(at.get(), part, others);
            if (others) {
                refused = walked;
            }
        }
        at = std::move(next);
    }
    return at;
}

} // namespace tovek
