#pragma once

#include <filesystem>
#include <string_view>

namespace tovek::bench {

// A folder of its own under the temporary directory for the lessons and files of one
// benchmark run; removed with everything in it when the run is over.
class WorkFolder {
  public:
    WorkFolder();
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path file(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& file, std::string_view text);

} // namespace tovek::bench
