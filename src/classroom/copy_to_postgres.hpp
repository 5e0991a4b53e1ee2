#pragma once

#include <filesystem>
#include <iosfwd>
#include <string>

namespace tovek::classroom {

// Moves a school to the district's database: every teacher (with the password's hash), class
// (with its code and generation), sheet, record (its bytes, ID, lesson, time and place in the
// order received) and deleted record's ID of the embedded database in `folder`, copied into
// the PostgreSQL database at `url` in one transaction, and said on `said`. Sessions and limits
// stay behind: teachers sign in again. A database that holds anything already is refused, as
// are a folder without a database and a URL that does not answer (ServeFailure).
void copy_to_postgres(const std::filesystem::path& folder, const std::string& url,
                      std::ostream& said);

} // namespace tovek::classroom
