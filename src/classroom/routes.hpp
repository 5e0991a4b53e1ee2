#pragma once

#include "classroom/classroom.hpp"

#include "classroom/http_routes.hpp"

namespace tovek::classroom {

// Each family of the server's routes, added to `server`; every handler is handed `classroom`.
void add_record_routes(Routes& routes, Classroom& classroom);
void add_class_routes(Routes& routes, Classroom& classroom);
void add_teacher_routes(Routes& routes, Classroom& classroom);
void add_class_page_routes(Routes& routes, Classroom& classroom);
void add_sheet_download_routes(Routes& routes, Classroom& classroom);
void add_delete_routes(Routes& routes, Classroom& classroom);
void add_page_routes(Routes& routes, Classroom& classroom);

// A route's handler that hands `classroom` to `handle`.
template <void (*handle)(Classroom&, const Request&, Response&)>
Handler handled_with(Classroom& classroom) {
    return [&classroom](const Request& request, Response& response) {
        handle(classroom, request, response);
    };
}

// The class of that code, or nothing; an unknown code counts as a guess from the client, and
// `limited` says when the client's guesses are over their limit (the class is then not looked
// up at all).
std::optional<ClassInfo> class_for_guess(Classroom& classroom, const Request& request,
                                         const std::string& code, bool& limited);

} // namespace tovek::classroom
