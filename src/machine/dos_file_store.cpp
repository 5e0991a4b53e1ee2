#include "machine/dos_file_store.hpp"

#include "machine/failure.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tovek {

namespace fs = std::filesystem;

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

bool is_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char upper_letter(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](char x, char y) { return upper_letter(x) == upper_letter(y); });
}

bool has_drive(std::string_view dos_name) {
    return dos_name.size() >= 2 && is_letter(dos_name[0]) && dos_name[1] == ':';
}

// The directory names and the file name, in order; doubled or trailing separators name nothing.
std::vector<std::string_view> components_of(std::string_view name) {
    std::vector<std::string_view> components;
    while (!name.empty()) {
        auto end = std::ranges::find_if(name, is_separator) - name.begin();
        if (end > 0) {
            components.push_back(name.substr(0, end));
        }
        name.remove_prefix(std::min<std::size_t>(end + 1, name.size()));
    }
    return components;
}

// The entry of `directory` that `component` stands for: the exact name when it exists, else
// the one entry that differs from it only in letter case, else the name as written.
fs::path entry_named(const fs::path& directory, std::string_view component) {
    fs::path exact = directory / component;
    std::error_code failed;
    if (fs::exists(fs::symlink_status(exact, failed))) {
        return exact;
    }
    std::optional<fs::path> match;
    int matches = 0;
    fs::directory_iterator entry(directory.empty() ? fs::path(".") : directory, failed);
    for (; !failed && entry != fs::directory_iterator(); entry.increment(failed)) {
        fs::path name = entry->path().filename();
        if (same_ignoring_case(name.native(), component)) {
            ++matches;
            match = directory / name;
        }
    }
    return matches == 1 && !failed ? *match : exact;
}

// A missing file is 53, but a missing directory on the way to a file being written or
// deleted is 76. A file looked for to be read is simply not there (53), wherever the name
// points: a search along PATH then goes on to its next directory.
int error_number_for(int host_errno, const fs::path& place) {
    std::error_code failed;
    fs::path parent = place.parent_path();
    if (host_errno == ENOENT && !parent.empty() && !fs::is_directory(parent, failed)) {
        return error::path_not_found;
    }
    return error_number_of_errno(host_errno);
}

int open_flags(OpenMode mode) {
    switch (mode) {
    case OpenMode::input:
        return O_RDONLY | O_CLOEXEC;
    case OpenMode::output:
        return O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
    case OpenMode::append:
        return O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC;
    }
    throw Failure(error::bad_file_mode);
}

bool is_directory(int descriptor) {
    struct stat facts {};
    return ::fstat(descriptor, &facts) == 0 && S_ISDIR(facts.st_mode);
}

class PosixFile : public HostFile {
  public:
    explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
    ~PosixFile() override {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            ssize_t count = ::read(descriptor_, buffer, size);
            if (count >= 0) {
                return static_cast<std::size_t>(count);
            }
            if (errno != EINTR) {
                throw Failure(error_number_of_errno(errno));
            }
        }
    }

    // All of the bytes or none: a disk that fills up part way has the file cut back to where
    // it was, so a record sheet never keeps half a record.
    void write(std::string_view bytes) override {
        struct stat before {};
        bool sized = ::fstat(descriptor_, &before) == 0;
        while (!bytes.empty()) {
            ssize_t count = ::write(descriptor_, bytes.data(), bytes.size());
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                int failure = count == 0 ? error::disk_full : error_number_of_errno(errno);
                if (sized && ::ftruncate(descriptor_, before.st_size) == 0) {
                    ::lseek(descriptor_, before.st_size, SEEK_SET);
                }
                throw Failure(failure);
            }
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
    }

    // After a close interrupted by a signal the descriptor is gone all the same.
    void close() override {
        int descriptor = std::exchange(descriptor_, -1);
        if (descriptor >= 0 && ::close(descriptor) != 0 && errno != EINTR) {
            throw Failure(error_number_of_errno(errno));
        }
    }

  private:
    int descriptor_;
};

} // namespace

void DosFileStore::mount(char drive, std::filesystem::path directory) {
    drives_[upper_letter(drive)] = std::move(directory);
}

std::filesystem::path DosFileStore::host_path(std::string_view dos_name) const {
    if (dos_name.empty() || dos_name.find('\0') != std::string_view::npos) {
        throw Failure(error::bad_file_name);
    }
    fs::path place;
    if (has_drive(dos_name)) {
        auto drive = drives_.find(upper_letter(dos_name[0]));
        if (drive == drives_.end()) {
            throw Failure(error::file_not_found);
        }
        place = drive->second;
        dos_name.remove_prefix(2);
    } else if (is_separator(dos_name.front())) {
        place = "/";
    }
    for (std::string_view component : components_of(dos_name)) {
        place = entry_named(place, component);
    }
    return place;
}

std::unique_ptr<HostFile> DosFileStore::open(std::string_view dos_name, OpenMode mode) {
    fs::path place = host_path(dos_name);
    int descriptor;
    do {
        descriptor = ::open(place.c_str(), open_flags(mode), 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        bool looked_for = mode == OpenMode::input && errno == ENOENT;
        throw Failure(looked_for ? error::file_not_found : error_number_for(errno, place));
    }
    auto file = std::make_unique<PosixFile>(descriptor);
    if (mode == OpenMode::input && is_directory(descriptor)) {
        throw Failure(error::access_denied);
    }
    return file;
}

void DosFileStore::rename(std::string_view from, std::string_view to) {
    fs::path old_place = host_path(from);
    fs::path new_place = host_path(to);
    if (::rename(old_place.c_str(), new_place.c_str()) != 0) {
        throw Failure(error_number_for(errno, old_place));
    }
}

void DosFileStore::remove(std::string_view dos_name) {
    fs::path place = host_path(dos_name);
    if (::unlink(place.c_str()) != 0) {
        throw Failure(error_number_for(errno, place));
    }
}

int error_number_of_errno(int host_errno) {
    switch (host_errno) {
    case ENOENT:
        return error::file_not_found;
    case ENOTDIR:
        return error::path_not_found;
    case EACCES:
    case EPERM:
    case EISDIR:
        return error::access_denied;
    case EMFILE:
    case ENFILE:
        return error::too_many_files;
    case ENOMEM:
        return error::out_of_memory;
    case EROFS:
        return error::write_protected;
    case ENOSPC:
    case EDQUOT:
        return error::disk_full;
    case EIO:
        return error::device_io_error;
    case ENAMETOOLONG:
        return error::bad_file_name;
    default:
        return error::file_system_failure;
    }
}

} // namespace tovek
