#pragma once

#include "machine/descriptor.hpp"

#include <filesystem>
#include <sys/stat.h>

namespace tovek {

// Whether the link whose own facts are `link`, held by the open folder `folder`, may be
// followed to write: it is the user's own, or the owner's of the folder that holds it, as the
// kernel has it for links in folders with the sticky bit. Another user's link in a shared folder
// then never chooses which of the student's files a run writes to.
bool may_write_through_link(int folder, const struct stat& link);

// The folder that holds `place`, opened one folder at a time from the current folder (or the
// root for an absolute place), each link on the way followed only when it may be written
// through; the file is then opened relative to it, so that no link swapped in meanwhile can
// lead elsewhere. No folder when one cannot be opened (errno says why), and then `refused` is
// the way up to another user's link when that is what stopped it.
Descriptor open_folder_of(const std::filesystem::path& place, std::filesystem::path& refused);

// What is said of a link that is not written through.
inline constexpr const char* another_users_link = "another user's link, not followed";

} // namespace tovek
