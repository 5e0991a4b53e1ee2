#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tovek::classroom {

// Whether a name a lesson gave holds a control character (NUL among them), which no DOS name
// holds and no store keeps alike: PostgreSQL's texts refuse NUL.
bool holds_control_character(std::string_view text);

// A record sheet's name as a lesson gave it in ".resp", made a path under its pack's folder:
// "\" as "/", a drive "A:" as a folder "A", a leading "\" and empty or "." parts dropped.
// Nothing when the name is not one DOS could give: empty, with a control character, a ":" after
// the drive or one of <>|?*", or leaving the folder.
std::optional<std::string> sheet_path(std::string_view name);

// The name by which sheets are told apart, from its path: two names that DOS takes as one
// file (letter case aside, "\" or "/") are one sheet, and so are two that would be exported
// as one file.
std::string sheet_key(std::string_view path);

} // namespace tovek::classroom
