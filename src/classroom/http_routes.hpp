#pragma once

#include "classroom/http_messages.hpp"

#include <cstddef>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::classroom {

// What a request may send as its body unless its route allows more: a teacher's form.
constexpr std::size_t largest_form_body = 8 * 1024;

using Handler = std::function<void(const Request& request, Response& response)>;

// The server's routes: a method and a pattern the whole path must match, as ECMAScript
// regular expressions; HEAD takes the GET routes.
class Routes {
  public:
    void get(const std::string& pattern, Handler handle);
    void post(const std::string& pattern, Handler handle,
              std::size_t largest_body = largest_form_body);

    // The most a request of that method and path may send as its body.
    std::size_t largest_body(std::string_view method, const std::string& path) const;
    // The route's answer, or 404; the one boundary of a request: a database that does not
    // answer is a 503, any other failure a 500 that tells nothing of the inside.
    Response answer(Request& request) const;

  private:
    struct Route {
        std::string method;
        std::regex pattern;
        Handler handle;
        std::size_t largest_body;
    };
    const Route* find(std::string_view method, const std::string& path, std::smatch* groups) const;

    std::vector<Route> routes_;
};

} // namespace tovek::classroom
