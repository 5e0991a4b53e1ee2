#include "machine/left_behind_files.hpp"

#include "machine/descriptor.hpp"

#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tovek {

namespace {

constexpr std::time_t settled_seconds = 10;

struct ListingCloser {
    void operator()(DIR* listing) const { ::closedir(listing); }
};

// Whether `name` in `folder` is a settled file of the user's own that no run holds, still there
// as it was opened: `file` then holds it, so that no other run can take it meanwhile.
bool settled_and_unheld(int folder, const char* name, const Descriptor& file) {
    struct stat facts {};
    struct stat named {};
    return file && ::fstat(file.get(), &facts) == 0 && S_ISREG(facts.st_mode) &&
           facts.st_uid == ::geteuid() && facts.st_mtime + settled_seconds < std::time(nullptr) &&
           ::flock(file.get(), LOCK_EX | LOCK_NB) == 0 &&
           ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_dev == facts.st_dev && named.st_ino == facts.st_ino;
}

} // namespace

void remove_left_behind(int folder, const std::function<bool(std::string_view)>& left_by_a_run) {
    int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::unique_ptr<DIR, ListingCloser> listing(readable >= 0 ? ::fdopendir(readable) : nullptr);
    if (!listing) {
        if (readable >= 0) {
            ::close(readable);
        }
        return;
    }
    while (const dirent* entry = ::readdir(listing.get())) {
        if (!left_by_a_run(entry->d_name)) {
            continue;
        }
        Descriptor file(
            ::openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (settled_and_unheld(folder, entry->d_name, file)) {
            ::unlinkat(folder, entry->d_name, 0);
        }
    }
}

} // namespace tovek
