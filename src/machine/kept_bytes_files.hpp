#pragma once

#include "machine/file_store.hpp"

#include <memory>
#include <string>

namespace tovek {

// A file written through `file` whose bytes are also kept in `kept`, so that what was written
// can be told apart from what a disk that ignores modes lets another user write in its place.
std::unique_ptr<HostFile> keeping_bytes(std::unique_ptr<HostFile> file,
                                        std::shared_ptr<std::string> kept);

// A file read from `bytes`, as if from a disk.
std::unique_ptr<HostFile> reading_bytes(std::string bytes);

} // namespace tovek
