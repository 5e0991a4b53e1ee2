#pragma once

#include "classroom/classroom.hpp"

#include "classroom/http_messages.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tovek::classroom {

// Who made a request: the address of the connection, or the one a named proxy says it
// forwarded for; and whether the student's browser spoke HTTPS (to the proxy).
struct Client {
    std::string address;
    bool https = false;
};
Client client_of(const Request& request, const Classroom& classroom);
// As above, with the addresses of the proxies that are believed.
Client client_of(const Request& request, const std::vector<std::string>& proxies);

Seconds now_seconds();

std::string html_escaped(std::string_view text);
std::string url_encoded(std::string_view text);
// A whole page: the title, the main part's HTML after its heading, and what more its head holds
// (a stylesheet).
std::string html_page(std::string_view title, std::string_view body, std::string_view head = {});

void reply_text(Response& response, int status, std::string_view text);
void reply_html(Response& response, int status, std::string_view title, std::string_view body);
void reply_json(Response& response, int status, std::string_view key, std::string_view value);
// A redirect after a form (303), or to another page.
void reply_see_other(Response& response, const std::string& location);

// The value of one cookie of the request; empty when it has none.
std::string cookie(const Request& request, std::string_view name);

} // namespace tovek::classroom
