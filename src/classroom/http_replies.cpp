/*
 * Works out who sent a request, and builds text, HTML, JSON and redirect replies. Forwarding
 * headers count just when the connection's own address is among the proxies. The reply functions
 * add headers to the response they are given, so they expect one without content yet. html_page
 * escapes its title but puts body and head in as they are, so its callers escape those.
 */
#include "classroom/http_replies.hpp"

#include "classroom/network_addresses.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>

namespace tovek::classroom {

// The kind's key is a prefix: "login:" and "x" give "login:x", with limit and window unchanged.
Limit limit_for(const Limit& kind, const std::string& whose) {
    return {kind.key + whose, kind.limit, kind.window};
}

namespace {
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// The last entry of the last such header: the one the proxy itself added.
std::string last_entry(const Request& request, const char* header) {
    std::vector<std::string> values = request.header_values(header);
    if (values.empty()) {
        return {};
    }
    // Entries before the last comma may hold whatever the client wrote: "a, b" gives "b". Without
    // a comma the whole value is taken.
    const std::string& value = values.back();
    std::size_t comma = value.rfind(',');
    return std::string(
        trimmed(std::string_view(value).substr(comma == std::string::npos ? 0 : comma + 1)));
}
} // namespace

Client client_of(const Request& request, const Classroom& classroom) {
    return client_of(request, classroom.proxies);
}

Client client_of(const Request& request, const std::vector<std::string>& proxies) {
    // An address that cannot be normalised is kept as it came. The comparison below is textual, so
    // the proxies must be listed in the same normal form.
    Client client{normalised_address(request.remote_addr).value_or(request.remote_addr), false};
    if (std::find(proxies.begin(), proxies.end(), client.address) == proxies.end()) {
        return client;
    }
    // When normalised_address gives nothing for that entry, the proxy's own address stays.
    if (std::optional<std::string> forwarded =
            normalised_address(last_entry(request, "X-Forwarded-For"))) {
        client.address = *forwarded;
    }
    client.https = last_entry(request, "X-Forwarded-Proto") == "https";
    return client;
}

Seconds now_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// One pass over the input, so the '&' of an entity just written is not escaped again. With both
// quotes covered, the result also fits inside a quoted attribute.
std::string html_escaped(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

std::string url_encoded(std::string_view text) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // As unsigned char, c >> 4 stays within 0 to 15 for bytes above 127; a negative char would
    // index outside the table. A space gives "%20" and '/' gives "%2F", so a path has to be
    // encoded piece by piece.
    for (unsigned char c : text) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

std::string html_page(std::string_view title, std::string_view body, std::string_view head) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           html_escaped(title) + "</title>\n" + std::string(head) +
           "</head>\n<body>\n<main>\n<h1>" + html_escaped(title) + "</h1>\n" + std::string(body) +
           "</main>\n</body>\n</html>\n";
}

void reply_text(Response& response, int status, std::string_view text) {
    response.status = status;
    response.set_content(std::string(text) + "\n", "text/plain; charset=utf-8");
}

void reply_html(Response& response, int status, std::string_view title, std::string_view body) {
    response.status = status;
    response.set_content(html_page(title, body), "text/html; charset=utf-8");
}

void reply_json(Response& response, int status, std::string_view key, std::string_view value) {
    response.status = status;
    // dump() throws when a string is not valid UTF-8; inside a handler, Routes::answer turns that
    // into a 500.
    response.set_content(nlohmann::json{{key, value}}.dump() + "\n", "application/json");
}

// A browser follows a 303 with GET, so reloading the page it lands on does not send the form
// again.
void reply_see_other(Response& response, const std::string& location) {
    response.status = 303;
    response.set_header("Location", location);
}

std::string cookie(const Request& request, std::string_view name) {
    for (const std::string& value : request.header_values("Cookie")) {
        std::string_view header = value;
        while (!header.empty()) {
            // At npos the rest of the header is the last pair. The first '=' splits, so "t=a=b"
            // gives "a=b" for "t"; a piece without '=' is passed over.
            std::size_t end = header.find(';');
            std::string_view pair = trimmed(header.substr(0, end));
            header.remove_prefix(end == std::string_view::npos ? header.size() : end + 1);
            std::size_t equals = pair.find('=');
            if (equals != std::string_view::npos && pair.substr(0, equals) == name) {
                return std::string(pair.substr(equals + 1));
            }
        }
    }
    return "";
}

} // namespace tovek::classroom
