/*
 * Reads single values out of a request, fills in a response, and decodes text in query form.
 * Header lookups ignore case, while parameter and form lookups compare names exactly. A lookup of
 * one value gives an empty string when it finds nothing, so a missing field and an empty one look
 * alike. The response's setters append headers and replace none.
 */
#include "classroom/http_messages.hpp"

#include "machine/text.hpp"

#include <algorithm>
#include <cctype>

namespace tovek::classroom {

namespace {
// Gives -1 for a character that is no hex digit. The cast to unsigned char keeps tolower defined
// for bytes above 127.
int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

const std::string* first_value(const HeaderFields& fields, std::string_view name) {
    for (const auto& [key, value] : fields) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}
} // namespace

std::string Request::header(std::string_view name) const {
    for (const auto& [field, value] : headers) {
        if (same_ignoring_case(field, name)) {
            return value;
        }
    }
    return "";
}

std::vector<std::string> Request::header_values(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [field, value] : headers) {
        if (same_ignoring_case(field, name)) {
            values.push_back(value);
        }
    }
    return values;
}

std::string Request::param(std::string_view name) const {
    // Null means the name is missing, so a parameter present in the query with an empty value
    // still wins over the form's.
    const std::string* value = first_value(params, name);
    value = value ? value : first_value(form, name);
    return value ? *value : "";
}

std::string Request::form_field(std::string_view name) const {
    const std::string* value = first_value(form, name);
    return value ? *value : "";
}

void Response::set_header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
}

void Response::set_content(std::string content, std::string content_type) {
    body = std::move(content);
    set_header("Content-Type", std::move(content_type));
}

void Response::set_file(OpenFile opened, std::string content_type) {
    file = std::move(opened);
    set_header("Content-Type", std::move(content_type));
}

std::string percent_decoded(std::string_view text, bool plus_is_space) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" gives "A", while "%4" and "%zz" are copied
        // as they stand.
        int high = i + 2 < text.size() && text[i] == '%' ? hex_value(text[i + 1]) : -1;
        int low = high >= 0 ? hex_value(text[i + 2]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            // The decoded byte is not looked at again, so "%2541" gives "%41".
            i += 2;
        } else {
            decoded += plus_is_space && text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

HeaderFields query_params(std::string_view query) {
    HeaderFields params;
    while (!query.empty()) {
        std::size_t end = std::min(query.find('&'), query.size());
        std::string_view pair = query.substr(0, end);
        query.remove_prefix(std::min(end + 1, query.size()));
        if (pair.empty()) {
            continue;
        }
        // The split comes before decoding, so "a=1%262" stays one pair with the value "1&2".
        // Without '=' the value is empty, and "a=b=c" gives "b=c".
        std::size_t equals = std::min(pair.find('='), pair.size());
        params.emplace_back(percent_decoded(pair.substr(0, equals), true),
                            percent_decoded(pair.substr(std::min(equals + 1, pair.size())), true));
    }
    return params;
}

} // namespace tovek::classroom
