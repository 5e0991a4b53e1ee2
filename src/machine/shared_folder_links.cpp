#include "machine/shared_folder_links.hpp"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace tovek {

namespace fs = std::filesystem;

namespace {

constexpr int folder_flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
// As many links as the host itself follows on one way before it gives up.
constexpr int most_links = 40;

// The facts and the target of the link `name` in `at`, or false (errno says why; not a link:
// EINVAL). They are read from the link opened as such, so that no link swapped in meanwhile is
// read instead; a host that cannot open a link (a browser's, where one run has the folder to
// itself) is asked by the name.
bool read_link(int at, const fs::path& name, struct stat& facts, std::string& target) {
    Descriptor link(::openat(at, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    const int where = link ? link.get() : at;
    const char* entry = link ? "" : name.c_str();
    if (::fstatat(where, entry, &facts, AT_SYMLINK_NOFOLLOW | (link ? AT_EMPTY_PATH : 0)) != 0) {
        return false;
    }
    if (!S_ISLNK(facts.st_mode)) {
        errno = EINVAL;
        return false;
    }
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t size = ::readlinkat(where, entry, buffer.data(), buffer.size());
        if (size < 0) {
            return false;
        }
        if (static_cast<std::size_t>(size) < buffer.size()) {
            target.assign(buffer.data(), static_cast<std::size_t>(size));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// One way through folders and links, with its own count of links followed.
class LinkWalk {
  public:
    // `name` in `at`, the folder at `where`, opened with `flags`; a link there by its target.
    OpenedEntry open(Descriptor at, const fs::path& where, const fs::path& name, int flags,
                     mode_t mode) {
        OpenedEntry opened;
        opened.file = Descriptor(::openat(at.get(), name.c_str(), flags | O_NOFOLLOW, mode));
        // A link is refused with ELOOP, or with ENOTDIR when it is asked for a folder.
        if (opened.file || (errno != ELOOP && errno != ENOTDIR)) {
            opened.folder = std::move(at);
            opened.name = name;
            return opened;
        }
        const int failure = errno;
        struct stat facts {};
        std::string target;
        if (!read_link(at.get(), name, facts, target)) {
            errno = failure;
            return opened;
        }
        if (!may_write_through(at.get(), facts.st_uid)) {
            opened.refused = where / name;
            errno = EACCES;
            return opened;
        }
        if (links_left_-- == 0) {
            errno = ELOOP;
            return opened;
        }
        const fs::path to(target);
        if (to.is_absolute()) {
            return walk(Descriptor(::open("/", folder_flags)), "/", to.relative_path(), flags,
                        mode);
        }
        return walk(std::move(at), where, to, flags, mode);
    }

    // The way `way` from `at`, the folder at `where`: every part but the last as a folder, the
    // last opened with `flags`.
    OpenedEntry walk(Descriptor at, fs::path where, const fs::path& way, int flags, mode_t mode) {
        std::vector<fs::path> parts(way.begin(), way.end());
        fs::path last = parts.empty() || parts.back().empty() ? fs::path(".") : parts.back();
        if (!parts.empty()) {
            parts.pop_back();
        }
        for (const fs::path& part : parts) {
            if (part.empty()) {
                continue;
            }
            OpenedEntry next = open(std::move(at), where, part, folder_flags, 0);
            if (!next.file) {
                return next;
            }
            at = std::move(next.file);
            where /= part;
        }
        return open(std::move(at), where, last, flags, mode);
    }

  private:
    int links_left_ = most_links;
};

} // namespace

bool may_write_through(int folder, uid_t owner) {
    if (owner == ::geteuid()) {
        return true;
    }
    struct stat holder {};
    return ::fstat(folder, &holder) == 0 && holder.st_uid == owner;
}

OpenedEntry open_by_link_rule(int folder, const fs::path& where, const fs::path& name, int flags,
                              mode_t mode) {
    Descriptor at(::openat(folder, ".", folder_flags)); // of its own, as a link may lead back
    if (!at) {
        return OpenedEntry();
    }
    return LinkWalk().open(std::move(at), where, name, flags, mode);
}

Descriptor open_folder_of(const fs::path& place, fs::path& refused) {
    const fs::path folder = place.parent_path();
    const fs::path start = folder.root_path();
    Descriptor at(::open(start.empty() ? "." : start.c_str(), folder_flags));
    if (!at || folder.relative_path().empty()) {
        return at;
    }
    OpenedEntry opened =
        LinkWalk().walk(std::move(at), start, folder.relative_path(), folder_flags, 0);
    refused = opened.refused;
    return std::move(opened.file);
}

const char* another_users_special_file(mode_t kind) {
    if (S_ISFIFO(kind)) {
        return "another user's FIFO, not written to";
    }
    if (S_ISCHR(kind) || S_ISBLK(kind)) {
        return "another user's device, not written to";
    }
    return "another user's file that is no regular one, not written to";
}

std::string absolute_name(const fs::path& place) {
    std::error_code failed;
    fs::path absolute = fs::absolute(place, failed);
    return (failed ? place : absolute).string();
}

std::string refused_words(const fs::path& refused) {
    return absolute_name(refused) + ": " + another_users_link;
}

} // namespace tovek
