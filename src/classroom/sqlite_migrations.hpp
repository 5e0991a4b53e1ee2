#pragma once

#include <span>

namespace tovek::classroom {

// The schema of the embedded database, one script for each version: the database at version N
// has had the first N applied. A script is never changed once released; a change is a new one.
std::span<const char* const> sqlite_migrations();

} // namespace tovek::classroom
