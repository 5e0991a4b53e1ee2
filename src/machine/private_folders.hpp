#pragma once

namespace tovek {

// Whether no other user can put a file at a name in the folder open as `folder` (a descriptor):
// the folder is the user's own or the system's, only its owner may write to it or its sticky
// bit keeps each file to its owner, and it is on a local disk, whose owners and modes are the
// ones it keeps (a network share's may be made up for the mount).
bool only_this_user_changes(int folder);

} // namespace tovek
