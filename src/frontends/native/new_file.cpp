/*
 * Writes the bytes to a temporary file in the target's folder, then renames it over the target on
 * request. The constructor does all the writing and keeps a failure in problem_, which
 * put_in_place hands back without renaming. Until a rename succeeds, written_ names the temporary
 * file and the destructor removes it.
 */
#include "frontends/native/new_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace tovek {

namespace {

// The mode a file created the usual way gets: read and write for all, less the umask.
mode_t usual_mode() {
    // The umask can only be read by setting it, so it is put back at once; 022 gives 0644.
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            errno = written == 0 ? EIO : errno; // a write that took nothing says no more
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

NewFile::NewFile(std::string file, std::string_view bytes) : file_(std::move(file)) {
    std::filesystem::path target(file_);
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    // In the same folder, as a rename cannot cross file systems: out/a.img is first written as
    // out/.a.img. and six characters that mkstemp picks.
    std::string made = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int descriptor = ::mkstemp(made.data());
    if (descriptor < 0) {
        problem_ = "cannot write " + file_ + ": " + std::strerror(errno);
        return;
    }
    written_ = made;
    bool whole = ::fchmod(descriptor, usual_mode()) == 0 && write_all(descriptor, bytes) &&
                 ::fsync(descriptor) == 0;
    // Kept before close, which may change errno and hide why the write failed.
    int error = errno;
    if (::close(descriptor) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (!whole) {
        problem_ = "cannot write " + file_ + ": " + std::strerror(error);
    }
}

NewFile::~NewFile() {
    if (!written_.empty()) {
        ::unlink(written_.c_str());
    }
}

std::optional<std::string> NewFile::put_in_place() {
    if (problem_) {
        return problem_;
    }
    if (std::rename(written_.c_str(), file_.c_str()) != 0) {
        return "cannot write " + file_ + ": " + std::strerror(errno);
    }
    written_.clear();
    return std::nullopt;
}

} // namespace tovek
