#include "classroom/access_log.hpp"

#include "classroom/http_replies.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace tovek::classroom {

namespace {
// Enough for any request line a browser sends; a longer one is cut, so that a line stays
// shorter than what a pipe writes at once.
constexpr std::size_t longest_field = 1024;

// Quotes, backslashes and bytes that are not printable ASCII as \xHH, so that a field can
// neither end early nor start a line of its own.
std::string logged_field(std::string_view text) {
    std::string field;
    for (unsigned char c : text.substr(0, longest_field)) {
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            std::array<char, 5> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\x%02X", c);
            field += escaped.data();
        } else {
            field += static_cast<char>(c);
        }
    }
    return field.empty() ? "-" : field;
}

// In English whatever the locale, as log readers expect.
std::string log_time(std::time_t when) {
    static constexpr std::array<const char*, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    gmtime_r(&when, &utc);
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%02d/%s/%04d:%02d:%02d:%02d +0000", utc.tm_mday,
                  months[static_cast<std::size_t>(utc.tm_mon)], utc.tm_year + 1900, utc.tm_hour,
                  utc.tm_min, utc.tm_sec);
    return text.data();
}
} // namespace

LoggedRequest AccessLog::logged(const Request& request, std::string_view target,
                                unsigned version) const {
    std::string http = "HTTP/" + std::to_string(version / 10) + "." + std::to_string(version % 10);
    std::string user_agent = request.header("User-Agent");
    return {client_of(request, proxies_).address,
            logged_field(request.method + " " + std::string(target) + " " + http),
            logged_field(user_agent)};
}

void AccessLog::write(const LoggedRequest& request, int status, std::uint64_t body_bytes) const {
    std::string line = access_log_line(request, status, body_bytes, std::time(nullptr));
    while (::write(STDERR_FILENO, line.data(), line.size()) < 0 && errno == EINTR) {
    }
}

std::string access_log_line(const LoggedRequest& request, int status, std::uint64_t body_bytes,
                            std::time_t when) {
    return request.address + " - - [" + log_time(when) + "] \"" + request.request_line + "\" " +
           std::to_string(status) + " " + (body_bytes == 0 ? "-" : std::to_string(body_bytes)) +
           " \"-\" \"" + request.user_agent + "\"\n";
}

} // namespace tovek::classroom
