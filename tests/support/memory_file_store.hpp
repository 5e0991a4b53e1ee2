#pragma once

#include "machine/file_store.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// A disk held in memory, for tests and fuzz runs that must never touch the real one. Names are
// taken exactly as written. A repeated file is made as it is read (a pattern over and over), so
// a test can hand a lesson a file far larger than it would care to keep; it is read-only.
class MemoryFileStore : public FileStore {
  public:
    void put(std::string name, std::string bytes);
    void put_repeated(std::string name, std::string pattern, std::size_t size);
    bool holds(std::string_view name) const;
    // The names of every stored file, in order.
    std::vector<std::string> names() const;
    // The bytes of a stored file; nullopt when there is none (or it is a repeated one).
    std::optional<std::string> contents(std::string_view name) const;

    // Files opened and not yet closed, and the most that were open at one time.
    int open_files() const { return open_files_; }
    int most_open_files() const { return most_open_files_; }

    std::unique_ptr<HostFile> open(std::string_view dos_name, OpenMode mode) override;
    void remove(std::string_view dos_name) override;
    void rename(std::string_view from, std::string_view to) override;
    // Named after `dos_name` with ".NEW" and a number; nothing is held.
    std::unique_ptr<HostFile> create_beside(std::string_view dos_name,
                                            std::string& made_name) override;
    // A folder is there when a stored file's name begins with it and a separator.
    bool folder_of_exists(std::string_view dos_name) override;

    // The open files report their own opening and closing.
    void note_opened();
    void note_closed();

    struct Repeated {
        std::string pattern;
        std::size_t size;
    };

  private:
    // Shared with the files open on them: a file removed while open stays readable, as on
    // the host.
    std::map<std::string, std::shared_ptr<std::string>, std::less<>> files_;
    std::map<std::string, std::shared_ptr<const Repeated>, std::less<>> repeated_;
    int open_files_ = 0;
    int most_open_files_ = 0;
};

} // namespace tovek
