/*
 * Finds the password in a PostgreSQL URL and keeps it out of text meant to be shown. libpq does
 * the parsing, and the password it finds is then starred out wherever the text still holds it.
 */
#include "classroom/postgres_urls.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/database_urls.hpp"

#include <libpq-fe.h>

namespace tovek::classroom {

namespace {
// Whether the user's part (up to the last '@' before any '?') holds a '/'.
bool slash_in_user_part(const std::string& url) {
    std::size_t from = url.find("://");
    std::size_t at = url.rfind('@', url.find('?'));
    return from != std::string::npos && at != std::string::npos && at > from &&
           url.find('/', from + 3) < at;
}
} // namespace

std::optional<std::string> postgres_url_password(const std::string& url) {
    if (slash_in_user_part(url)) {
        return std::nullopt;
    }
    char* problem = nullptr; // libpq's reason repeats the URL, password and all
    PQconninfoOption* options = PQconninfoParse(url.c_str(), &problem);
    PQfreemem(problem);
    if (options == nullptr) {
        return std::nullopt;
    }
    // Stays empty for a valid URL without a password, unlike the empty optional for an invalid
    // one.
    std::string password;
    for (PQconninfoOption* option = options; option->keyword != nullptr; ++option) {
        if (std::string(option->keyword) == "password" && option->val != nullptr) {
            password = option->val;
        }
    }
    PQconninfoFree(options);
    return password;
}

std::string shown_postgres_url(const std::string& url) {
    std::optional<std::string> password = postgres_url_password(url);
    if (!password) {
        throw ServeFailure("the database's address is not a valid postgresql:// URL");
    }
    return without_password(url_without_password(url), *password);
}

std::string without_password(std::string message, const std::string& password) {
    if (password.empty()) {
        return message;
    }
    // The search resumes after the three stars, so it ends even when the password is itself a
    // star.
    for (std::size_t at = message.find(password); at != std::string::npos;
         at = message.find(password, at + 3)) {
        message.replace(at, password.size(), "***");
    }
    return message;
}

} // namespace tovek::classroom
