#pragma once

#include "classroom/store.hpp"

#include <filesystem>
#include <memory>

namespace tovek::classroom {

// The embedded store: one SQLite file in `folder` (created when missing), written ahead (WAL)
// and synced at every commit, its schema brought up to date at opening. A database of a newer
// schema than this build knows is refused (ServeFailure), left as it was.
std::unique_ptr<Store> open_sqlite_store(const std::filesystem::path& folder);

// The database file inside the store's folder.
std::filesystem::path sqlite_store_file(const std::filesystem::path& folder);

} // namespace tovek::classroom
