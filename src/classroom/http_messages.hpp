#pragma once

#include "classroom/open_file.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tovek::classroom {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

// A request as a route sees it: read whole, within the server's bounds, before any route runs.
struct Request {
    std::string method;
    std::string path; // percent-decoded
    HeaderFields headers;
    HeaderFields params; // the query's
    HeaderFields form;   // those of a form's body
    std::string body;
    std::string remote_addr;
    std::vector<std::string> matches; // the groups of the route's pattern; [0] the whole path

    // The first value of that header (names are compared ignoring case); empty when none.
    std::string header(std::string_view name) const;
    std::vector<std::string> header_values(std::string_view name) const;
    // The first value of that parameter, of the query and then of the form; empty when none.
    std::string param(std::string_view name) const;
    // The value of that field of the form's body alone: a password or a token never comes in an
    // address, which proxies and logs keep.
    std::string form_field(std::string_view name) const;
};

// The answer a route gives: its body is text, or a file streamed from the disk.
struct Response {
    int status = 200;
    HeaderFields headers;
    std::string body;
    std::optional<OpenFile> file;

    void set_header(std::string name, std::string value);
    void set_content(std::string content, std::string content_type);
    void set_file(OpenFile opened, std::string content_type);
};

// %XX as the byte it names; with `plus_is_space`, as a query or a form writes a space.
std::string percent_decoded(std::string_view text, bool plus_is_space);
// "a=1&b=2" as its pairs, decoded.
HeaderFields query_params(std::string_view query);

} // namespace tovek::classroom
