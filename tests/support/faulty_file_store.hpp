#pragma once

#include "machine/file_store.hpp"

#include <array>
#include <optional>

namespace tovek {

enum class FileOperation { open, read, write, close, remove, rename };

// Wraps another store and makes one call fail the way the host would: the Nth open, read,
// write, close, delete or rename (counted from 1 over every file; a write of nothing is not
// counted) raises the lesson
// language's error number for a host error number (errno), and does nothing else, except
// that a failed close still lets go of the file, as the host does.
class FaultyFileStore : public FileStore {
  public:
    explicit FaultyFileStore(FileStore& inner) : inner_(inner) {}

    void fail(FileOperation operation, int nth, int host_errno);
    // How many calls of that kind have been made so far.
    int calls(FileOperation operation) const;

    std::unique_ptr<HostFile> open(std::string_view dos_name, OpenMode mode) override;
    void remove(std::string_view dos_name) override;
    void rename(std::string_view from, std::string_view to) override;
    // Counted as an open.
    std::unique_ptr<HostFile> create_beside(std::string_view dos_name,
                                            std::string& made_name) override;

    // Counts one call, and raises the failure when it is the one chosen to fail.
    void count(FileOperation operation);

  private:
    struct Fault {
        FileOperation operation;
        int nth;
        int host_errno;
    };

    FileStore& inner_;
    std::array<int, 6> calls_{};
    std::optional<Fault> fault_;
};

} // namespace tovek
