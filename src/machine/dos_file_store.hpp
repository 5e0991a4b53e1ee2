#pragma once

#include "machine/descriptor.hpp"
#include "machine/file_store.hpp"
#include "machine/stop_wait.hpp"

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace tovek {

// DOS file names on this host: "\" and "/" separate directories, "X:" names a mounted drive,
// and a name that does not exist exactly as written is found case-insensitively, one
// component at a time, when exactly one entry matches. New files take the name as written.
// A file that is no plain file (a FIFO, a device) is waited on in a way that a stop can end
// (the run ends, interrupted), and an append to a file is made under a lock, so that two runs
// writing one record sheet keep each other's records.
class DosFileStore : public FileStore {
  public:
    // Maps drive letter `drive` (either case) onto the host directory `directory`.
    void mount(char drive, std::filesystem::path directory);
    // From now on a wait on a file ends the run when `stop.requested` is set.
    void stop_when(const StopSignals& stop) { stop_ = stop; }

    std::unique_ptr<HostFile> open(std::string_view dos_name, OpenMode mode) override;
    void remove(std::string_view dos_name) override;
    void rename(std::string_view from, std::string_view to) override;
    std::unique_ptr<HostFile> create_beside(std::string_view dos_name,
                                            std::string& made_name) override;
    std::unique_ptr<HostFile> open_held(std::string_view dos_name, HeldFile& found) override;
    std::optional<std::string> remove_held(std::string_view dos_name) override;
    bool folder_of_exists(std::string_view dos_name) override;
    void remove_left_beside(const std::function<bool(std::string_view)>& made_beside) override;

    // The host path that `dos_name` stands for (error 53 for an unmapped drive, 64 for an
    // empty name).
    std::filesystem::path host_path(std::string_view dos_name) const;

  private:
    // The host path of a file this run names itself (a call stack file): it is always written
    // under its name exactly as given, so no letter case of it is looked for in the folder.
    std::filesystem::path own_file_path(std::string_view dos_name) const;
    // A file this run made, held by a descriptor that keeps its lock, with the bytes written.
    struct Hold {
        Descriptor file;
        std::shared_ptr<std::string> written;
        bool unnamed = false; // no name of the folder leads to it yet
        bool locked = false;  // other runs see it is held (the disk has locks)
    };
    using Holds = std::map<std::filesystem::path, Hold>;
    // The hold this run has under `dos_name`, also when the name now finds another file that
    // differs from it only in letter case; none when the host cannot tell what it holds.
    Holds::iterator hold_named(std::string_view dos_name);
    // Whether the open file `descriptor` is the one this run holds under `place`.
    bool holds_file(const std::filesystem::path& place, int descriptor) const;
    void put_in_place(const std::filesystem::path& from, Hold& hold,
                      const std::filesystem::path& to) const;

    std::map<char, std::filesystem::path> drives_;
    StopSignals stop_;
    Holds holds_;
    // The folders in which this run made files beside a name, where killed runs' files may be.
    std::set<std::filesystem::path> made_in_;
};

// The error number of the lesson language for a host errno value.
int error_number_of_errno(int host_errno);

} // namespace tovek
