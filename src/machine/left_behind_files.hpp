#pragma once

#include <functional>
#include <string_view>

namespace tovek {

// Removes from the open folder `folder` what runs killed while writing a file left behind, of
// the names that `left_by_a_run` knows: a regular file of the user's own that no run holds and
// that was made more than a few seconds ago, as a run that made it just now may not have taken
// its hold yet. Another user's file, a link or a folder of such a name stays.
void remove_left_behind(int folder, const std::function<bool(std::string_view)>& left_by_a_run);

} // namespace tovek
