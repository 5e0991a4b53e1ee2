#pragma once

#include "machine/descriptor.hpp"

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace tovek {

// Whether a link, or a file that is no regular one (a FIFO, a device), owned by `owner` and held
// by the open folder `folder`, may be written through: it is the user's own, or the owner's of
// the folder that holds it, as the kernel has it for links in folders with the sticky bit.
// Another user's link in a shared folder then never chooses which of the student's files a run
// writes to, nor another user's FIFO who reads the student's records.
bool may_write_through(int folder, uid_t owner);

// An entry opened by that rule: the file; the folder that holds it at the end of every link and
// its name there, also when only that last open failed; and the place of another user's link
// when that is what stopped the way (empty otherwise).
struct OpenedEntry {
    Descriptor file;
    Descriptor folder;
    std::filesystem::path name;
    std::filesystem::path refused;
};

// `name` in the open folder `folder` (the folder at `where`, for the words of a refusal),
// opened with `flags`. No link is ever followed by the host: a link that may be written through
// is read, and its target walked one part at a time by the same rule, from the root or from the
// folder that holds the link; so no link inside it, nor one swapped in meanwhile, leads
// elsewhere. More than 40 links on one way is ELOOP. No file when it cannot be opened (errno
// says why; EACCES for another user's link).
OpenedEntry open_by_link_rule(int folder, const std::filesystem::path& where,
                              const std::filesystem::path& name, int flags, mode_t mode = 0);

// The folder that holds `place`, opened one folder at a time from the current folder (or the
// root for an absolute place) by the same rule for links; the file is then opened relative to
// it. No folder when one cannot be opened (errno says why), and then `refused` is the place of
// another user's link when that is what stopped it.
Descriptor open_folder_of(const std::filesystem::path& place, std::filesystem::path& refused);

// What is said of a link that is not written through.
inline constexpr const char* another_users_link = "another user's link, not followed";

// `place` made absolute, or as it is when it cannot be, for the words of a problem.
std::string absolute_name(const std::filesystem::path& place);

// What is said of the place of another user's link that stopped a way: its absolute name and
// `another_users_link`.
std::string refused_words(const std::filesystem::path& refused);

// What is said of another user's file that is no regular one, by its kind.
const char* another_users_special_file(mode_t kind);

} // namespace tovek
