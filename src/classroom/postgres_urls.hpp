#pragma once

#include <optional>
#include <string>

namespace tovek::classroom {

// The password of a postgresql:// URL as libpq reads it ("" when it has none), so that every
// message can leave it out; none when libpq cannot read the URL, or when a '/' comes before its
// last '@' (libpq would end the host there and read the password as host and port): such a URL
// is never repeated, since its password could be anywhere in it.
std::optional<std::string> postgres_url_password(const std::string& url);

// The URL as a message may show it: its password taken out, or a failure that says only that
// it is not a valid postgresql:// URL.
std::string shown_postgres_url(const std::string& url);

// `message` with each appearance of `password` blanked out.
std::string without_password(std::string message, const std::string& password);

} // namespace tovek::classroom
