/*
 * Keeps the table of routes and runs the handler that fits a request. Both largest_body and answer
 * go through find, so the body limit and the handler come from the same route. Routes are tried in
 * the order they were added, and the first match wins.
 */
#include "classroom/http_routes.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/http_replies.hpp"

#include <iostream>

namespace tovek::classroom {

// The pattern is compiled here, so a malformed one throws std::regex_error when the route is
// added, not when a request comes.
void Routes::get(const std::string& pattern, Handler handle) {
    routes_.push_back({"GET", std::regex(pattern), std::move(handle), largest_form_body});
}

void Routes::post(const std::string& pattern, Handler handle, std::size_t largest_body) {
    routes_.push_back({"POST", std::regex(pattern), std::move(handle), largest_body});
}

// `groups` may be null when just the route is wanted. The matches point into `path`, which must
// outlive them.
const Routes::Route* Routes::find(std::string_view method, const std::string& path,
                                  std::smatch* groups) const {
    std::string_view wanted = method == "HEAD" ? "GET" : method;
    std::smatch ignored;
    for (const Route& route : routes_) {
        if (route.method == wanted &&
            std::regex_match(path, groups ? *groups : ignored, route.pattern)) {
            return &route;
        }
    }
    return nullptr;
}

std::size_t Routes::largest_body(std::string_view method, const std::string& path) const {
    const Route* route = find(method, path, nullptr);
    return route ? route->largest_body : largest_form_body;
}

Response Routes::answer(Request& request) const {
    Response response;
    std::smatch groups;
    const Route* route = find(request.method, request.path, &groups);
    if (!route) {
        reply_text(response, 404, "No such page.");
        return response;
    }
    request.matches.assign(groups.begin(), groups.end());
    try {
        route->handle(request, response);
    } catch (const StoreUnavailable& problem) {
        std::cerr << "tovek: " << problem.what() << "\n";
        // A fresh response drops what the handler had half built: headers are appended, so its
        // Content-Type would otherwise stand beside the one reply_text adds.
        response = Response();
        response.set_header("Retry-After", "5");
        reply_text(response, 503, "The database is not answering; try again soon.");
    } catch (const std::exception& problem) {
        std::cerr << "tovek: " << problem.what() << "\n";
        response = Response();
        reply_text(response, 500, "Something went wrong on the server.");
    }
    return response;
}

} // namespace tovek::classroom
