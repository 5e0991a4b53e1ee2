#include "machine/new_file.hpp"

#include "machine/shared_folder_links.hpp"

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
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The mode of the user's own regular file that the new one replaces, which the user chose for
// it; the usual mode for any other.
mode_t mode_for(const std::string& file) {
    struct stat facts {};
    if (::lstat(file.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) &&
        facts.st_uid == ::geteuid()) {
        return facts.st_mode & 07777;
    }
    return usual_mode();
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

bool is_regular(int descriptor) {
    struct stat facts {};
    return ::fstat(descriptor, &facts) == 0 && S_ISREG(facts.st_mode);
}

// The descriptor `file` names when it is, exactly as given, one of the run's own
// (/dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N); -1 otherwise. Only the
// name itself counts: a link's target is another user's words, not the run's own descriptor.
int named_descriptor(std::string_view file) {
    if (file == "/dev/stdin" || file == "/dev/stdout" || file == "/dev/stderr") {
        return file == "/dev/stdin" ? 0 : file == "/dev/stdout" ? 1 : 2;
    }
    for (std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!file.starts_with(folder)) {
            continue;
        }
        std::string_view digits = file.substr(folder.size());
        constexpr std::size_t most_digits = 9;
        if (digits.empty() || digits.size() > most_digits ||
            digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return -1;
        }
        int descriptor = 0;
        for (char digit : digits) {
            descriptor = descriptor * 10 + (digit - '0');
        }
        return descriptor;
    }
    return -1;
}

// The output `file` opened as it is when it is one of the run's own descriptors (a copy of
// it, never a path opened again), or no regular file (a FIFO, a device) named as it is or
// through a link that may be written through. Otherwise -1 and nothing is changed; `replace`
// then says whether the file gets a new one in its place: not when a stop ended the wait for
// a FIFO's reader.
int open_as_it_is(const std::string& file, bool& replace) {
    constexpr int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    replace = false;
    if (int own = named_descriptor(file); own >= 0) {
        return ::fcntl(own, F_DUPFD_CLOEXEC, 0);
    }
    int descriptor = ::open(file.c_str(), flags | O_NOFOLLOW);
    struct stat link {};
    if (descriptor < 0 && errno == ELOOP && ::lstat(file.c_str(), &link) == 0 &&
        S_ISLNK(link.st_mode) && may_write_through_link(file, link)) {
        descriptor = ::open(file.c_str(), flags);
    }
    if (descriptor < 0) {
        replace = errno != EINTR;
        return -1;
    }
    if (is_regular(descriptor)) {
        replace = true;
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// A new file beside `file`, under a name of its own; -1 with errno when there can be none.
int new_file_beside(const std::string& file, std::string& made) {
    std::filesystem::path target(file);
    std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    made = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    int descriptor = ::mkostemp(made.data(), O_CLOEXEC);
    if (descriptor >= 0 && ::fchmod(descriptor, mode_for(file)) != 0) {
        int failure = errno;
        ::close(descriptor);
        ::unlink(made.c_str());
        errno = failure;
        return -1;
    }
    return descriptor;
}

} // namespace

NewFile::NewFile(std::string file, std::string_view bytes, std::string_view what)
    : file_(std::move(file)), what_(what) {
    bool replace = false;
    int descriptor = open_as_it_is(file_, replace);
    bool as_it_is = !replace;
    std::string made;
    if (replace) {
        descriptor = new_file_beside(file_, made);
    }
    if (descriptor < 0) {
        problem_ = cannot_write(errno);
        return;
    }
    written_ = made;
    bool whole = write_all(descriptor, bytes) && (as_it_is || ::fsync(descriptor) == 0);
    int error = errno;
    if (::close(descriptor) != 0 && whole) {
        whole = false;
        error = errno;
    }
    if (!whole) {
        problem_ = cannot_write(error);
    }
}

NewFile::~NewFile() {
    if (!written_.empty()) {
        ::unlink(written_.c_str());
    }
}

std::string NewFile::cannot_write(int host_errno) const {
    return "cannot write " + what_ + file_ + ": " + std::strerror(host_errno);
}

std::optional<std::string> NewFile::put_in_place() {
    if (problem_ || written_.empty()) {
        return problem_;
    }
    if (std::rename(written_.c_str(), file_.c_str()) != 0) {
        return cannot_write(errno);
    }
    written_.clear();
    return std::nullopt;
}

OutputStream::OutputStream(const std::string& file) : std::ostream(&buffer_) {
    bool replace = false;
    int descriptor = open_as_it_is(file, replace);
    if (replace) {
        std::string made;
        descriptor = new_file_beside(file, made);
        if (descriptor >= 0 && std::rename(made.c_str(), file.c_str()) != 0) {
            int failure = errno;
            ::close(descriptor);
            ::unlink(made.c_str());
            errno = failure;
            descriptor = -1;
        }
    }
    if (descriptor < 0) {
        buffer_.problem = std::strerror(errno);
        setstate(std::ios::badbit);
    }
    buffer_.descriptor = descriptor;
}

OutputStream::~OutputStream() {
    buffer_.pubsync();
    if (buffer_.descriptor >= 0) {
        ::close(buffer_.descriptor);
    }
}

OutputStream::Buffer::int_type OutputStream::Buffer::overflow(int_type c) {
    if (sync() != 0) {
        return traits_type::eof();
    }
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int OutputStream::Buffer::sync() {
    std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(bytes, bytes + sizeof bytes);
    if (descriptor < 0) {
        return -1;
    }
    if (!write_all(descriptor, pending)) {
        problem = std::strerror(errno);
        return -1;
    }
    return 0;
}

} // namespace tovek
