/*
 * Recognises PostgreSQL URLs by their scheme and makes a URL fit to show by taking passwords out.
 * The URL is cut into user and host, path, and parameters; the first and last are stripped
 * separately and the parts joined again. Text without "://" comes back unchanged.
 */
#include "classroom/database_urls.hpp"

namespace tovek::classroom {

bool is_postgres_url(const std::string& url) {
    return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

namespace {
// The parameters after "?" without password=..., joined again by "&".
std::string parameters_without_password(const std::string& parameters) {
    std::string kept;
    std::size_t from = 0;
    while (from <= parameters.size()) {
        std::size_t end = parameters.find('&', from);
        if (end == std::string::npos) {
            end = parameters.size();
        }
        std::string one = parameters.substr(from, end - from);
        // Empty parts go too: "a=1&&password=x&b=2" becomes "a=1&b=2".
        if (!one.empty() && !one.starts_with("password=")) {
            kept += (kept.empty() ? "" : "&") + one;
        }
        from = end + 1;
    }
    return kept;
}
} // namespace

std::string url_without_password(const std::string& url) {
    std::size_t scheme_end = url.find("://");
    if (scheme_end == std::string::npos) {
        return url;
    }
    std::size_t host_from = scheme_end + 3;
    std::size_t query = url.find('?', host_from);
    // The user's part ends at the last '@' before the parameters, even past a '/' in a password.
    std::size_t last_at = url.rfind('@', query);
    bool has_user = last_at != std::string::npos && last_at >= host_from;
    std::size_t authority_end = url.find_first_of("/?", has_user ? last_at : host_from);
    if (authority_end == std::string::npos) {
        authority_end = url.size();
    }
    std::string authority = url.substr(host_from, authority_end - host_from);
    std::size_t at = authority.rfind('@');
    if (at != std::string::npos) {
        // Only a colon before the '@' starts a password: "ana:x@db:5432" becomes "ana@db:5432",
        // its port kept.
        std::size_t colon = authority.find(':');
        if (colon < at) {
            authority.erase(colon, at - colon);
        }
    }
    std::string path = url.substr(authority_end, (query == std::string::npos ? url.size() : query) -
                                                     authority_end);
    std::string shown = url.substr(0, host_from) + authority + path;
    if (query != std::string::npos) {
        std::string parameters = parameters_without_password(url.substr(query + 1));
        if (!parameters.empty()) {
            shown += "?" + parameters;
        }
    }
    return shown;
}

} // namespace tovek::classroom
