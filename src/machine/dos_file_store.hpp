#pragma once

#include "machine/file_store.hpp"

#include <filesystem>
#include <map>
#include <string>

namespace tovek {

// DOS file names on this host: "\" and "/" separate directories, "X:" names a mounted drive,
// and a name that does not exist exactly as written is found case-insensitively, one
// component at a time, when exactly one entry matches. New files take the name as written.
class DosFileStore : public FileStore {
  public:
    // Maps drive letter `drive` (either case) onto the host directory `directory`.
    void mount(char drive, std::filesystem::path directory);

    std::unique_ptr<HostFile> open(std::string_view dos_name, OpenMode mode) override;
    void remove(std::string_view dos_name) override;
    void rename(std::string_view from, std::string_view to) override;

    // The host path that `dos_name` stands for (error 53 for an unmapped drive, 64 for an
    // empty name).
    std::filesystem::path host_path(std::string_view dos_name) const;

  private:
    std::map<char, std::filesystem::path> drives_;
};

// The error number of the lesson language for a host errno value.
int error_number_of_errno(int host_errno);

} // namespace tovek
