#pragma once

#include <filesystem>
#include <sys/stat.h>

namespace tovek {

// Whether the link at `place`, whose own facts are `link`, may be written through: it is the
// user's own, or the owner's of the folder that holds it, as the kernel has it for links in
// folders with the sticky bit. Another user's link in a shared folder then never chooses which
// of the student's files a run writes to.
bool may_write_through_link(const std::filesystem::path& place, const struct stat& link);

// What is said of a link that is not written through.
inline constexpr const char* another_users_link = "another user's link, not followed";

} // namespace tovek
