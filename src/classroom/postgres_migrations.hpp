#pragma once

#include "classroom/postgres_connection.hpp"

#include <span>

namespace tovek::classroom {

// The schema in PostgreSQL, one script for each version, each of the same number and meaning
// as the embedded database's (its types are PostgreSQL's; texts compare byte by byte, as the
// embedded database compares them). A script is never changed once released.
std::span<const char* const> postgres_migrations();

// Brings the database's schema up to date, its version kept in the table schema_version. One
// server at a time does it, under an advisory lock, so that of several starting at once the
// others find the schema made. A database of a newer schema is refused (ServeFailure naming
// it as `shown`) and left unchanged.
void migrate_postgres(PostgresConnection& connection, const std::string& shown);

} // namespace tovek::classroom
