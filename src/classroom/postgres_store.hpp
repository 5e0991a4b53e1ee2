#pragma once

#include "classroom/store.hpp"

#include <memory>
#include <string>

namespace tovek::classroom {

// The district's store: one PostgreSQL database that any number of servers share, through a
// pool of `pool_size` connections; its schema brought up to date at opening. A database that
// cannot be reached, or whose schema is newer than this build knows (left as it was), is
// refused (ServeFailure), said without the URL's password.
std::unique_ptr<Store> open_postgres_store(const std::string& url, int pool_size);

} // namespace tovek::classroom
