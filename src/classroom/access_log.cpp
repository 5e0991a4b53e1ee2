#include "classroom/access_log.hpp"

#include "classroom/http_replies.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace tovek::classroom {

namespace {
// Enough for any request line a browser sends; a longer one is cut, as written in the log, so
// that a line with two such fields, its address and time stays within what a pipe writes in
// one piece (PIPE_BUF, 4096 bytes on Linux).
constexpr std::size_t longest_field = 1900;

// Quotes, backslashes and bytes that are not printable ASCII as \xHH, so that a field can
// neither end early nor start a line of its own; cut before a character that would not fit.
std::string logged_field(std::string_view text) {
    std::string field;
    for (unsigned char c : text) {
        std::array<char, 5> written{static_cast<char>(c)};
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            std::snprintf(written.data(), written.size(), "\\x%02X", c);
        }
        if (field.size() + std::string_view(written.data()).size() > longest_field) {
            break;
        }
        field += written.data();
    }
    return field.empty() ? "-" : field;
}

// The teachers' forms send these in their bodies, the only place the server reads them from; a
// request made by hand may put them in its query all the same, and their values never reach the
// log.
constexpr std::array<std::string_view, 2> secret_fields{"password", "form_token"};

// The target with the value of each secret field of its query as "-".
std::string without_secrets(std::string_view target) {
    std::size_t question = target.find('?');
    if (question == std::string_view::npos) {
        return std::string(target);
    }
    std::string kept(target.substr(0, question));
    char separator = '?';
    std::string_view query = target.substr(question + 1);
    for (;;) {
        std::size_t amp = query.find('&');
        std::string_view field = query.substr(0, amp);
        std::size_t equals = std::min(field.find('='), field.size());
        std::string name = percent_decoded(field.substr(0, equals), true);
        bool secret =
            std::find(secret_fields.begin(), secret_fields.end(), name) != secret_fields.end();
        kept += separator;
        kept += secret ? std::string(field.substr(0, equals)) + "=-" : std::string(field);
        separator = '&';
        if (amp == std::string_view::npos) {
            return kept;
        }
        query.remove_prefix(amp + 1);
    }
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

// address - - [time] "request line" status bytes "referrer" "browser"
std::string access_log_line(const LoggedRequest& request, int status, std::uint64_t body_bytes,
                            std::time_t when) {
    return request.address + " - - [" + log_time(when) + "] \"" + request.request_line + "\" " +
           std::to_string(status) + " " + (body_bytes == 0 ? "-" : std::to_string(body_bytes)) +
           " \"-\" \"" + request.user_agent + "\"\n";
}
} // namespace

LoggedRequest AccessLog::logged(const Request& request, std::string_view target,
                                unsigned version) const {
    std::string http = "HTTP/" + std::to_string(version / 10) + "." + std::to_string(version % 10);
    std::string user_agent = request.header("User-Agent");
    return {client_of(request, proxies_).address,
            logged_field(request.method + " " + without_secrets(target) + " " + http),
            logged_field(user_agent)};
}

void AccessLog::write(const LoggedRequest& request, int status, std::uint64_t body_bytes) const {
    std::string line = access_log_line(request, status, body_bytes, std::time(nullptr));
    std::string_view unwritten = line;
    while (!unwritten.empty()) {
        ssize_t written = ::write(STDERR_FILENO, unwritten.data(), unwritten.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return; // standard error is gone: the answers go on without their lines
        }
        unwritten.remove_prefix(static_cast<std::size_t>(written));
    }
}

} // namespace tovek::classroom
