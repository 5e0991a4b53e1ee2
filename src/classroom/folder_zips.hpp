#pragma once

#include "classroom/open_file.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tovek::classroom {

// Those files of the folder (paths inside it) zipped under a folder named `top`, into a
// temporary file that is gone once the returned descriptor is closed; each file is read
// without following a link, and one at a time, so that neither memory nor descriptors grow
// with the folder. Nothing when a file cannot be read or there are none.
std::optional<OpenFile> folder_as_zip(const std::filesystem::path& folder, const std::string& top,
                                      const std::vector<std::string>& files);

} // namespace tovek::classroom
