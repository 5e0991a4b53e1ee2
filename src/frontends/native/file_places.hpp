#pragma once

#include <filesystem>
#include <string>

namespace tovek {

// Where a file written under `name` goes, as a NewFile is written: the folder the name is in,
// wherever its links lead, and the name there (a link of that name is replaced, not followed).
std::filesystem::path written_place(const std::string& name);

// Whether a file written under `written` would replace the file read under `read`: the one its
// links lead to, or the name it is read by.
bool writes_over(const std::string& written, const std::string& read);

} // namespace tovek
