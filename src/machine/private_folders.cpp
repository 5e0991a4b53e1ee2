#include "machine/private_folders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/vfs.h>
#endif

namespace tovek {

namespace {
// The local disks' file systems, which keep and enforce owners and modes themselves: ext2 to
// ext4, XFS, Btrfs, F2FS, tmpfs and the overlay of a container's.
bool on_a_local_disk([[maybe_unused]] int folder) {
#if defined(__linux__)
    struct statfs disk {};
    if (::fstatfs(folder, &disk) != 0) {
        return false;
    }
    switch (static_cast<unsigned long>(disk.f_type)) {
    case 0xEF53UL:     // ext2, ext3, ext4
    case 0x58465342UL: // XFS
    case 0x9123683EUL: // Btrfs
    case 0xF2F52010UL: // F2FS
    case 0x01021994UL: // tmpfs
    case 0x794C7630UL: // overlay
        return true;
    default:
        return false;
    }
#else
    return true; // the page's files, in the module's own memory
#endif
}
} // namespace

bool only_this_user_changes(int folder) {
    struct stat facts {};
    if (::fstat(folder, &facts) != 0 || !on_a_local_disk(folder)) {
        return false;
    }
    const bool owned = facts.st_uid == ::geteuid() || facts.st_uid == 0;
    const bool others_write = (facts.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    return owned && (!others_write || (facts.st_mode & S_ISVTX) != 0);
}

} // namespace tovek
