#pragma once

#include <string>

namespace tovek::classroom {

// Whether `url` names a PostgreSQL server: postgresql://... or postgres://...
bool is_postgres_url(const std::string& url);

// The URL as it may be shown in a message or a log: any password taken out, from the user's
// part (user:password@) and from the parameters (password=...).
std::string url_without_password(const std::string& url);

} // namespace tovek::classroom
