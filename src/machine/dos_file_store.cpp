#include "machine/dos_file_store.hpp"

#include "machine/failure.hpp"
#include "machine/kept_bytes_files.hpp"
#include "machine/left_behind_files.hpp"
#include "machine/private_folders.hpp"
#include "machine/run_end.hpp"
#include "machine/shared_folder_links.hpp"
#include "machine/stop_wait.hpp"
#include "machine/temporary_names.hpp"
#include "machine/text.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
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

bool has_drive(std::string_view dos_name) {
    return dos_name.size() >= 2 && is_letter(dos_name[0]) && dos_name[1] == ':';
}

// The directory names and the file name, in order; doubled or trailing separators name nothing.
std::vector<std::string_view> components_of(std::string_view name) {
    std::vector<std::string_view> components;
    while (!name.empty()) {
        auto end = std::find_if(name.begin(), name.end(), is_separator) - name.begin();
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

// Where on the host a file failed, and the host's reason, for the words beside the screen.
std::string host_words(const fs::path& place, int host_errno) {
    return absolute_name(place.empty() ? fs::path(".") : place) + ": " + std::strerror(host_errno);
}

// Where a missing file was looked for; with the entries that match it but for letter case
// when there are several, since then none is taken.
std::string where_looked_for(const fs::path& place) {
    std::string words = absolute_name(place);
    std::vector<std::string> twins;
    std::error_code failed;
    fs::path folder = place.parent_path();
    fs::directory_iterator entry(folder.empty() ? fs::path(".") : folder, failed);
    for (; !failed && entry != fs::directory_iterator(); entry.increment(failed)) {
        std::string name = entry->path().filename().string();
        if (same_ignoring_case(name, place.filename().string())) {
            twins.push_back(name);
        }
    }
    if (twins.size() > 1) {
        std::sort(twins.begin(), twins.end());
        words += "; there ";
        for (std::size_t i = 0; i < twins.size(); ++i) {
            words += (i == 0 ? "" : i + 1 == twins.size() ? " and " : ", ") + twins[i];
        }
        words += " differ only in letter case, so neither is taken";
    }
    return words;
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

// A file a lesson writes (its record sheet) is written through a link, at its name or on the way
// to it, only when that link may be written through, and written at all when it is another
// user's FIFO or device only as such a link would be. The open never waits: a FIFO is looked at
// before anything is written to it.
int open_to_write(const fs::path& place, OpenMode mode) {
    fs::path refused;
    Descriptor folder = open_folder_of(place, refused);
    if (!refused.empty()) {
        throw Failure::of_host(error::access_denied, refused_words(refused));
    }
    if (!folder) {
        return -1;
    }
    OpenedEntry sheet = open_by_link_rule(folder.get(), place.parent_path(), place.filename(),
                                          open_flags(mode) | O_NONBLOCK, 0666);
    if (!sheet.refused.empty()) {
        throw Failure::of_host(error::access_denied, refused_words(sheet.refused));
    }
    const int failure = errno;
    struct stat facts {};
    bool looked = sheet.file ? ::fstat(sheet.file.get(), &facts) == 0
                             : failure == ENXIO && sheet.folder &&
                                   ::fstatat(sheet.folder.get(), sheet.name.c_str(), &facts,
                                             AT_SYMLINK_NOFOLLOW) == 0;
    if (looked && !S_ISREG(facts.st_mode) && !may_write_through(sheet.folder.get(), facts.st_uid)) {
        throw Failure::of_host(error::access_denied, absolute_name(place) + ": " +
                                                         another_users_special_file(facts.st_mode));
    }
    errno = failure;
    return sheet.file.release();
}

// How long a run waits before it looks again for the reader of a FIFO it is to write to, and
// for a record sheet that another run is appending to: nothing wakes it when either comes.
constexpr int reader_retry_ms = 100;
constexpr int lock_retry_ms = 10;
// Names tried for a new file beside another before the folder is taken to be unusable.
constexpr int names_to_try = 100;

// The wait for a file, whose failure is the PC's for the host's reason.
void wait_or_fail(const StopSignals& stop, int descriptor, short events, int timeout_ms) {
    if (int failure = wait_for(stop, descriptor, events, timeout_ms).failure) {
        throw Failure(error_number_of_errno(failure));
    }
}

void end_if_stopped(const StopSignals& stop) {
    if (stop.requested && *stop.requested) {
        throw RunEnded(RunStatus::interrupted);
    }
}

bool is_directory(int descriptor) {
    struct stat facts {};
    return ::fstat(descriptor, &facts) == 0 && S_ISDIR(facts.st_mode);
}

bool names_fifo(const fs::path& place) {
    struct stat facts {};
    return ::stat(place.c_str(), &facts) == 0 && S_ISFIFO(facts.st_mode);
}

// Whether `name` in the folder open as `folder` (AT_FDCWD: the current one) is the file open as
// `descriptor`, a link at the name never followed.
bool same_file(int descriptor, int folder, const char* name) {
    struct stat open_one {};
    struct stat named_one {};
    return ::fstat(descriptor, &open_one) == 0 &&
           ::fstatat(folder, name, &named_one, AT_SYMLINK_NOFOLLOW) == 0 &&
           open_one.st_dev == named_one.st_dev && open_one.st_ino == named_one.st_ino;
}

bool same_file(int descriptor, const fs::path& place) {
    return same_file(descriptor, AT_FDCWD, place.c_str());
}

// Held while one append is written and, should the disk fill up, cut back: another run's
// record can then be neither cut off nor written into the gap.
class AppendLock {
  public:
    AppendLock(int descriptor, const StopSignals& stop) : descriptor_(descriptor) {
        while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK) {
                wait_or_fail(stop, -1, 0, lock_retry_ms);
            } else if (errno == EINTR) {
                end_if_stopped(stop);
            } else {
                descriptor_ = -1; // a file system without locks: written as before
                return;
            }
        }
    }
    ~AppendLock() {
        if (descriptor_ >= 0) {
            ::flock(descriptor_, LOCK_UN);
        }
    }
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

  private:
    int descriptor_;
};

// A file opened without waiting. A plain file then reads and writes as any file does; any
// other (a FIFO, a device) keeps from blocking, and every read or write of it first waits in
// a way that a stop ends.
class PosixFile : public HostFile {
  public:
    PosixFile(int descriptor, OpenMode mode, const StopSignals& stop)
        : descriptor_(descriptor), appends_(mode == OpenMode::append), stop_(stop) {
        struct stat facts {};
        waits_ = ::fstat(descriptor, &facts) != 0 || !S_ISREG(facts.st_mode);
        if (!waits_) {
            ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
        }
    }
    ~PosixFile() override {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    PosixFile(const PosixFile&) = delete;
    PosixFile& operator=(const PosixFile&) = delete;

    std::size_t read(char* buffer, std::size_t size) override {
        for (;;) {
            if (waits_) {
                wait_or_fail(stop_, descriptor_, POLLIN, -1);
            }
            ssize_t count = ::read(descriptor_, buffer, size);
            if (count >= 0) {
                return static_cast<std::size_t>(count);
            }
            if (errno == EINTR) {
                end_if_stopped(stop_);
            } else if (errno != EAGAIN || !waits_) {
                throw Failure(error_number_of_errno(errno));
            }
        }
    }

    // All of the bytes or none: a disk that fills up part way has the file cut back to where
    // it was, so a record sheet never keeps half a record.
    void write(std::string_view bytes) override {
        std::optional<AppendLock> lock;
        if (appends_ && !waits_) {
            lock.emplace(descriptor_, stop_);
        }
        struct stat before {};
        bool sized = !waits_ && ::fstat(descriptor_, &before) == 0;
        while (!bytes.empty()) {
            if (waits_) {
                wait_or_fail(stop_, descriptor_, POLLOUT, -1);
            }
            ssize_t count = ::write(descriptor_, bytes.data(), bytes.size());
            if (count < 0 && errno == EINTR) {
                end_if_stopped(stop_);
                continue;
            }
            if (count < 0 && errno == EAGAIN && waits_) {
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
    bool appends_;
    bool waits_ = false;
    StopSignals stop_;
};

constexpr std::string_view hex_digits = "0123456789ABCDEF";
constexpr std::size_t tag_size = 8;

// Eight hexadecimal digits that another run is unlikely to choose, nor anyone to guess.
std::string unique_tag() {
    return random_tag(hex_digits, tag_size);
}

// The file name at the end of a DOS name, after its directories and drive.
std::string_view last_component(std::string_view dos_name) {
    if (has_drive(dos_name)) {
        dos_name.remove_prefix(2);
    }
    auto separator = std::find_if(dos_name.rbegin(), dos_name.rend(), is_separator);
    return dos_name.substr(static_cast<std::size_t>(dos_name.rend() - separator));
}

// The name that `entry` was made beside by `create_beside` (NAME.TAG.NEW, with a tag of eight
// hexadecimal digits); none when it is no such name.
std::optional<std::string_view> name_made_beside(std::string_view entry) {
    constexpr std::string_view ending = ".NEW";
    if (entry.size() <= 1 + tag_size + ending.size() || !entry.ends_with(ending)) {
        return std::nullopt;
    }
    std::string_view name = entry.substr(0, entry.size() - ending.size() - tag_size - 1);
    std::string_view tag = entry.substr(name.size() + 1, tag_size);
    if (entry[name.size()] != '.' || tag.find_first_not_of(hex_digits) != std::string_view::npos) {
        return std::nullopt;
    }
    return name;
}

// What the file open as `descriptor` holds now, from its start; as much as could be read.
std::string bytes_of(int descriptor) {
    std::string bytes;
    char buffer[4096];
    for (;;) {
        ssize_t count =
            ::pread(descriptor, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

// A new file in `folder` with no name until it is linked into place: a run killed while writing
// it leaves nothing, and the folder changes once a call instead of twice, which counts in a big
// folder. -1 where the host or the disk has no such files, or no way to name one.
int unnamed_file_in(const fs::path& folder) {
#if defined(O_TMPFILE) && !defined(__EMSCRIPTEN__)
    if (::access("/proc/self/fd", X_OK) != 0) {
        return -1;
    }
    return ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
    (void)folder;
    return -1;
#endif
}

// Gives the file with no name open as `descriptor` the name `to` while no file has it: false
// when one has.
bool link_unless_taken(int descriptor, const fs::path& to) {
    const std::string open_file = "/proc/self/fd/" + std::to_string(descriptor);
    if (::linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno == EEXIST) {
        return false;
    }
    throw Failure(error_number_for(errno, to));
}

// Gives `from` the name `to` only while no file has it: 0, or the host's errno (EEXIST when one
// has).
int rename_if_free(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
#endif
    // A file system that cannot refuse to replace, or a host without the call (a browser's,
    // where one run has the folder to itself): a plain rename, as before.
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Gives `from` the name `to` only while no file has it: false when one has.
bool rename_unless_taken(const fs::path& from, const fs::path& to) {
    int failure = rename_if_free(from, to);
    if (failure != 0 && failure != EEXIST) {
        throw Failure(error_number_for(failure, from));
    }
    return failure == 0;
}

// Removes the name `place` only while it leads to the file open as `descriptor`. Where another
// user could put a file at the name after the first look, the name is first taken aside to a
// name of this run's and looked at there, so that such a file is not removed but given its name
// back; words for standard error when that name was taken again meanwhile. Where only this user
// changes the folder and the file is `locked` (so that no other run of the user puts its own
// there), the name is removed at once: taking it aside costs a call a second change of the
// folder, which in a folder of thousands of files costs more than the rest of the call.
std::optional<std::string> remove_if_own(const fs::path& place, int descriptor, bool locked) {
    const fs::path folder_name = place.parent_path();
    Descriptor folder(locked ? ::open(folder_name.empty() ? "." : folder_name.c_str(),
                                      O_PATH | O_DIRECTORY | O_CLOEXEC)
                             : -1);
    if (folder && only_this_user_changes(folder.get())) {
        const std::string name = place.filename().string();
        if (same_file(descriptor, folder.get(), name.c_str()) &&
            ::unlinkat(folder.get(), name.c_str(), 0) != 0 && errno != ENOENT) {
            throw Failure(error_number_for(errno, place));
        }
        return std::nullopt;
    }
    if (!same_file(descriptor, place)) {
        return std::nullopt;
    }
    fs::path aside;
    int failure = EEXIST;
    for (int attempt = 0; attempt < names_to_try && failure == EEXIST; ++attempt) {
        aside = place;
        aside += "." + unique_tag() + ".NEW";
        failure = rename_if_free(place, aside);
    }
    if (failure == ENOENT) {
        return std::nullopt; // gone meanwhile
    }
    if (failure != 0) {
        throw Failure(error_number_for(failure, place));
    }
    if (same_file(descriptor, aside)) {
        if (::unlink(aside.c_str()) != 0 && errno != ENOENT) {
            throw Failure(error_number_for(errno, aside));
        }
        return std::nullopt;
    }
    if (rename_if_free(aside, place) == 0) {
        return std::nullopt;
    }
    return "another run or user put a file at " + place.filename().string() +
           " as this run removed its own, and another since; that file is left as " +
           aside.filename().string();
}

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
            throw Failure::of_host(error::file_not_found, std::string("no drive ") +
                                                              upper_letter(dos_name[0]) +
                                                              ": is mounted");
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

// Only the folders are looked up as names are: the file is the one of the name as written.
std::filesystem::path DosFileStore::own_file_path(std::string_view dos_name) const {
    std::string_view name = last_component(dos_name);
    if (name.empty() || name.find('\0') != std::string_view::npos) {
        throw Failure(error::bad_file_name);
    }
    std::string_view folder = dos_name.substr(0, dos_name.size() - name.size());
    return (folder.empty() ? fs::path() : host_path(folder)) / std::string(name);
}

// Opened without waiting for the other end of a FIFO: a stop must be able to end the wait.
// Reading, the file opens at once and the first read waits for data; writing, the open fails
// until a reader has come, and is tried again meanwhile.
std::unique_ptr<HostFile> DosFileStore::open(std::string_view dos_name, OpenMode mode) {
    fs::path place = host_path(dos_name);
    for (;;) {
        int descriptor = mode == OpenMode::input
                             ? ::open(place.c_str(), open_flags(mode) | O_NONBLOCK, 0666)
                             : open_to_write(place, mode);
        if (descriptor >= 0) {
            auto file = std::make_unique<PosixFile>(descriptor, mode, stop_);
            if (mode == OpenMode::input && is_directory(descriptor)) {
                throw Failure(error::access_denied);
            }
            return file;
        }
        if (errno == EINTR) {
            end_if_stopped(stop_);
        } else if (errno == ENXIO && mode != OpenMode::input && names_fifo(place)) {
            wait_or_fail(stop_, -1, 0, reader_retry_ms);
        } else {
            int failure = errno;
            bool looked_for = mode == OpenMode::input && failure == ENOENT;
            std::error_code unknown;
            bool in_no_folder = mode == OpenMode::input && !place.parent_path().empty() &&
                                (failure == ENOENT || failure == ENOTDIR) &&
                                !fs::is_directory(place.parent_path(), unknown);
            if (in_no_folder) {
                throw Failure::in_no_folder(absolute_name(place.parent_path()),
                                            error_number_of_errno(failure));
            }
            throw Failure::of_host(
                looked_for ? error::file_not_found : error_number_for(failure, place),
                looked_for ? where_looked_for(place) : host_words(place, failure));
        }
    }
}

std::unique_ptr<HostFile> DosFileStore::create_beside(std::string_view dos_name,
                                                      std::string& made_name) {
    fs::path place = own_file_path(dos_name);
    std::string name = place.filename().string();
    made_in_.insert(place.parent_path());
    for (int attempt = 0; attempt < names_to_try; ++attempt) {
        std::string ending = "." + unique_tag() + ".NEW";
        fs::path beside = place.parent_path() / (name + ending);
        if (holds_.contains(beside)) {
            continue; // a file of this run with no name yet has that tag
        }
        int descriptor = unnamed_file_in(place.parent_path());
        const bool unnamed = descriptor >= 0;
        // Only this run may read or write what its return reads back, from the file's first
        // moment: a umask can take from that mode but never add to it.
        if (!unnamed) {
            descriptor = ::open(beside.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                S_IRUSR | S_IWUSR);
        }
        if (descriptor < 0 && (errno == EEXIST || errno == EINTR)) {
            continue;
        }
        if (descriptor < 0) {
            int failure = errno;
            throw Failure::of_host(error_number_for(failure, beside),
                                   host_words(place.parent_path(), failure));
        }
        auto written = std::make_shared<std::string>();
        auto file = keeping_bytes(std::make_unique<PosixFile>(descriptor, OpenMode::output, stop_),
                                  written);
        Descriptor hold(::dup(descriptor));
        if (!hold) {
            int failure = errno;
            ::unlink(beside.c_str());
            throw Failure(error_number_of_errno(failure));
        }
        // No other run can know of the file yet; without locks it goes unheld, as before.
        const bool locked = ::flock(hold.get(), LOCK_EX | LOCK_NB) == 0;
        holds_.insert_or_assign(beside, Hold{std::move(hold), std::move(written), unnamed, locked});
        made_name = std::string(dos_name) + ending;
        return file;
    }
    throw Failure(error::file_system_failure);
}

// One listing of each folder, whatever the number of calls and their depths: it costs as much
// as the folder is big, and a school's shared folder may hold thousands of files.
void DosFileStore::remove_left_beside(const std::function<bool(std::string_view)>& made_beside) {
    for (const fs::path& folder : made_in_) {
        Descriptor opened(
            ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (opened) {
            remove_left_behind(opened.get(), [&made_beside](std::string_view entry) {
                std::optional<std::string_view> name = name_made_beside(entry);
                return name && made_beside(*name);
            });
        }
    }
}

void DosFileStore::rename(std::string_view from, std::string_view to) {
    auto held = holds_.find(own_file_path(from));
    if (held == holds_.end()) {
        fs::path old_place = host_path(from);
        if (::rename(old_place.c_str(), host_path(to).c_str()) != 0) {
            throw Failure(error_number_for(errno, old_place));
        }
        return;
    }
    fs::path new_place = own_file_path(to);
    put_in_place(held->first, held->second, new_place);
    Hold hold = std::move(held->second);
    holds_.erase(held);
    holds_.insert_or_assign(new_place, std::move(hold)); // an older hold of ours goes with its file
}

// The file `to` is replaced only once it is locked here, so that of two runs that need it at
// once, one finds it held; a file that is gone is taken only if no one took it first, and a
// link of that name is removed, never followed.
void DosFileStore::put_in_place(const fs::path& from, Hold& hold, const fs::path& to) const {
    for (int attempt = 0; attempt < names_to_try; ++attempt) {
        Descriptor there(::open(to.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!there) {
            if (errno == ENOENT) {
                if (hold.unnamed ? link_unless_taken(hold.file.get(), to)
                                 : rename_unless_taken(from, to)) {
                    hold.unnamed = false;
                    return;
                }
            } else if (errno == ELOOP) {
                if (::unlink(to.c_str()) != 0 && errno != ENOENT) {
                    throw Failure(error_number_for(errno, to));
                }
            } else if (errno != EINTR) {
                throw Failure(error_number_for(errno, to));
            }
            continue;
        }
        if (::flock(there.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK && !holds_file(to, there.get())) {
                throw Failure::held_file();
            }
            if (errno == EINTR) {
                continue;
            }
            // Held by this run, or a file system without locks: replaced as before.
        } else if (!same_file(there.get(), to)) {
            continue; // another run put its own file there meanwhile: look at that one
        }
        // A file with no name takes its own first, as only a named one can replace another.
        if (hold.unnamed && !link_unless_taken(hold.file.get(), from)) {
            throw Failure(error::file_system_failure);
        }
        hold.unnamed = false;
        if (::rename(from.c_str(), to.c_str()) != 0) {
            throw Failure(error_number_for(errno, from));
        }
        return;
    }
    throw Failure(error::file_system_failure);
}

// A hold that the host can say nothing of (a browser's, where one run has the folder to itself)
// counts as none: the name is then read and removed as it stands.
DosFileStore::Holds::iterator DosFileStore::hold_named(std::string_view dos_name) {
    auto held = holds_.find(own_file_path(dos_name));
    struct stat facts {};
    return held != holds_.end() && ::fstat(held->second.file.get(), &facts) == 0 ? held
                                                                                 : holds_.end();
}

// What this run wrote is read back from memory: what another run or user put at the name since,
// or wrote into the file itself where the disk ignores modes, is never read.
std::unique_ptr<HostFile> DosFileStore::open_held(std::string_view dos_name, HeldFile& found) {
    auto held = hold_named(dos_name);
    if (held == holds_.end()) {
        return FileStore::open_held(dos_name, found);
    }
    Descriptor named(::open(held->first.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const std::string& written = *held->second.written;
    if (!named || !holds_file(held->first, named.get())) {
        found = HeldFile::replaced;
    } else {
        found =
            bytes_of(held->second.file.get()) == written ? HeldFile::as_written : HeldFile::changed;
    }
    return reading_bytes(written);
}

std::optional<std::string> DosFileStore::remove_held(std::string_view dos_name) {
    auto held = hold_named(dos_name);
    if (held == holds_.end()) {
        remove(dos_name);
        return std::nullopt;
    }
    std::optional<std::string> left =
        remove_if_own(held->first, held->second.file.get(), held->second.locked);
    holds_.erase(held);
    return left;
}

bool DosFileStore::folder_of_exists(std::string_view dos_name) {
    try {
        fs::path folder = host_path(dos_name).parent_path();
        std::error_code failed;
        return fs::is_directory(folder.empty() ? fs::path(".") : folder, failed);
    } catch (const Failure&) {
        return false; // a drive that is not mounted, a name no file can have
    }
}

bool DosFileStore::holds_file(const fs::path& place, int descriptor) const {
    auto held = holds_.find(place);
    struct stat ours {};
    struct stat theirs {};
    return held != holds_.end() && ::fstat(held->second.file.get(), &ours) == 0 &&
           ::fstat(descriptor, &theirs) == 0 && ours.st_dev == theirs.st_dev &&
           ours.st_ino == theirs.st_ino;
}

// A held file is let go only once it is gone, so no other run can take it in between.
void DosFileStore::remove(std::string_view dos_name) {
    if (!last_component(dos_name).empty()) {
        auto held = holds_.find(own_file_path(dos_name));
        if (held != holds_.end() && held->second.unnamed) {
            holds_.erase(held); // a file with no name goes with its last descriptor
            return;
        }
    }
    fs::path place = host_path(dos_name);
    if (::unlink(place.c_str()) != 0) {
        throw Failure(error_number_for(errno, place));
    }
    holds_.erase(place);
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
