#include "machine/new_file.hpp"

#include "machine/cannot_write.hpp"
#include "machine/left_behind_files.hpp"
#include "machine/shared_folder_links.hpp"
#include "machine/temporary_names.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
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

// The mode of the user's own regular file `name` in `folder` that the new one replaces, which
// the user chose for it; the usual mode for any other.
mode_t mode_for(int folder, const std::string& name) {
    struct stat facts {};
    if (::fstatat(folder, name.c_str(), &facts, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(facts.st_mode) && facts.st_uid == ::geteuid()) {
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

// The output `name` in `folder` opened as it is when it is no regular file (a FIFO, a device),
// named as it is or through a link that may be written through. Otherwise -1 and nothing is
// changed; `replace` then says whether the file gets a new one in its place: not when a stop
// ended the wait for a FIFO's reader.
int open_as_it_is(int folder, const std::string& name, bool& replace) {
    OpenedEntry opened = open_by_link_rule(folder, "", name, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    int descriptor = opened.file.release();
    replace = false;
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

constexpr std::string_view tag_letters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t tag_size = 6;

// A name of its own for a new file beside `name`: a dot, the name, a dot and six letters or
// digits, so that a listing shows whose it is and hides it.
std::string name_beside(const std::string& name) {
    return "." + name + "." + random_tag(tag_letters, tag_size);
}

// Whether `entry` is a name that `name_beside` gives a new file beside `name`.
bool made_beside(std::string_view entry, std::string_view name) {
    return entry.size() == name.size() + 2 + tag_size && entry.starts_with('.') &&
           entry.substr(1, name.size()) == name && entry[name.size() + 1] == '.' &&
           entry.substr(name.size() + 2).find_first_not_of(tag_letters) == std::string_view::npos;
}

// A new file beside `name` in `folder`, under a name of its own in `made`, held by this run
// while it is open; -1 with errno when there can be none. What killed runs left there goes.
int new_file_beside(int folder, const std::string& name, std::string& made) {
    remove_left_behind(folder,
                       [&name](std::string_view entry) { return made_beside(entry, name); });
    constexpr int names_to_try = 100;
    for (int attempt = 0; attempt < names_to_try; ++attempt) {
        made = name_beside(name);
        int descriptor = ::openat(folder, made.c_str(),
                                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno == EEXIST) {
            continue;
        }
        if (descriptor >= 0 && ::fchmod(descriptor, mode_for(folder, name)) != 0) {
            int failure = errno;
            ::close(descriptor);
            ::unlinkat(folder, made.c_str(), 0);
            errno = failure;
            return -1;
        }
        if (descriptor >= 0) {
            ::flock(descriptor, LOCK_EX | LOCK_NB); // without locks it goes unheld
        }
        return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// The folder that `file` goes in, and its name there; a problem's words when another user's
// link on the way stops it.
struct OutputPlace {
    Descriptor folder;
    std::string name;
    std::string refused;
};

OutputPlace place_of(const std::string& file) {
    std::filesystem::path refused;
    OutputPlace place{open_folder_of(file, refused),
                      std::filesystem::path(file).filename().string(), ""};
    if (!refused.empty()) {
        place.refused = refused_words(refused);
    }
    return place;
}

// An output opened the one way both kinds of output take: one of the run's own descriptors
// when `file` names one, else the file as it is when it is no regular one, else a new file beside
// it under a name of its own (`made`, given also when that one could not be made). A descriptor
// of -1 with errno when there is none, or the problem's words in `refused` when another user's
// link on the way stops it.
struct OpenedOutput {
    int descriptor = -1;
    bool as_it_is = true; // not a new file beside the one named
    Descriptor folder;
    std::string name;
    std::string made;
    std::string refused;
};

OpenedOutput open_output(const std::string& file) {
    OpenedOutput output;
    output.descriptor = named_descriptor(file);
    if (output.descriptor >= 0) {
        output.descriptor = ::fcntl(output.descriptor, F_DUPFD_CLOEXEC, 0);
        return output;
    }
    OutputPlace place = place_of(file);
    output.folder = std::move(place.folder);
    output.name = std::move(place.name);
    output.refused = std::move(place.refused);
    if (!output.refused.empty() || !output.folder) {
        return output;
    }
    bool replace = false;
    output.descriptor = open_as_it_is(output.folder.get(), output.name, replace);
    output.as_it_is = !replace;
    if (replace) {
        output.descriptor = new_file_beside(output.folder.get(), output.name, output.made);
    }
    return output;
}

} // namespace

NewFile::NewFile(std::string file, std::string_view bytes, std::string_view what)
    : file_(std::move(file)), what_(what) {
    OpenedOutput output = open_output(file_);
    if (!output.refused.empty()) {
        problem_ = cannot_write_words(what_, file_, output.refused);
        return;
    }
    int descriptor = output.descriptor;
    bool as_it_is = output.as_it_is;
    folder_ = std::move(output.folder);
    name_ = std::move(output.name);
    written_ = std::move(output.made);
    if (!as_it_is && descriptor >= 0) {
        held_ = Descriptor(::dup(descriptor));
    }
    if (descriptor < 0) {
        problem_ = cannot_write(errno);
        return;
    }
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
        ::unlinkat(folder_.get(), written_.c_str(), 0);
    }
}

std::string NewFile::cannot_write(int host_errno) const {
    return cannot_write_words(what_, file_, std::strerror(host_errno));
}

// Renamed within the folder that was opened, so that a link swapped in on the way since
// cannot lead the file elsewhere.
std::optional<std::string> NewFile::put_in_place() {
    if (problem_ || written_.empty()) {
        return problem_;
    }
    if (::renameat(folder_.get(), written_.c_str(), folder_.get(), name_.c_str()) != 0) {
        return cannot_write(errno);
    }
    written_.clear();
    return std::nullopt;
}

OutputStream::OutputStream(const std::string& file) : std::ostream(&buffer_) {
    OpenedOutput output = open_output(file);
    int descriptor = output.descriptor;
    if (!output.refused.empty()) {
        buffer_.problem = output.refused;
    } else if (!output.as_it_is && descriptor >= 0 &&
               ::renameat(output.folder.get(), output.made.c_str(), output.folder.get(),
                          output.name.c_str()) != 0) {
        int failure = errno;
        ::close(descriptor);
        ::unlinkat(output.folder.get(), output.made.c_str(), 0);
        errno = failure;
        descriptor = -1;
    }
    if (descriptor < 0) {
        if (buffer_.problem.empty()) {
            buffer_.problem = std::strerror(errno);
        }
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
