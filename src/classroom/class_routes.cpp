// The class page a class link opens: its packs and their lessons, and the packs themselves.
#include "classroom/http_replies.hpp"
#include "classroom/lesson_packs.hpp"
#include "classroom/routes.hpp"

namespace tovek::classroom {

// Gives the class for a code, or nothing: with `limited` true the address has used up its guesses,
// with `limited` false the code is unknown. The limit is tested before the lookup, so an address
// past it learns nothing even from a right code. Only unknown codes are counted, so a room of
// students opening a valid link uses none of the limit.
std::optional<ClassInfo> class_for_guess(Classroom& classroom, const Request& request,
                                         const std::string& code, bool& limited) {
    Limit guesses = limit_for(unknown_codes_per_address, client_of(request, classroom).address);
    Seconds now = now_seconds();
    limited = !classroom.store.within_limit(guesses, now);
    if (limited) {
        return std::nullopt;
    }
    std::optional<ClassInfo> known = classroom.store.class_by_code(code);
    if (!known) {
        classroom.store.count_event(guesses, now);
    }
    return known;
}

namespace {
// class_page encodes this result a second time as a query value, so that decoding the parameter
// once gives back an address whose own parts are still encoded.
std::string pack_address(const ClassInfo& known, const std::string& pack) {
    return "/c/" + url_encoded(known.code) + "/packs/" + url_encoded(pack);
}

std::string class_page_body(const Classroom& classroom, const ClassInfo& known) {
    // An empty folder path means the server was given no lessons, so lesson_packs is not asked to
    // read it; the page then says the same as for a folder without packs.
    std::vector<LessonPack> packs =
        classroom.lessons.empty() ? std::vector<LessonPack>() : lesson_packs(classroom.lessons);
    if (packs.empty()) {
        return "<p>There are no lessons here yet.</p>\n";
    }
    std::string body;
    for (const LessonPack& pack : packs) {
        body += "<h2>" + html_escaped(pack.name) + "</h2>\n<ul>\n";
        for (const std::string& lesson : lesson_programs(pack)) {
            // The link leads back to class_page, which checks the code and the pack again before
            // it redirects.
            std::string start = "/c/" + url_encoded(known.code) +
                                "?pack=" + url_encoded(pack.name) + "&start=" + url_encoded(lesson);
            body += "<li><a href=\"" + html_escaped(start) + "\">" + html_escaped(lesson) +
                    "</a></li>\n";
        }
        body += "</ul>\n";
    }
    return body;
}

// One address does two jobs: with both `pack` and `start` it redirects to the page that runs the
// lesson, and with either missing it lists the packs.
void class_page(Classroom& classroom, const Request& request, Response& response) {
    bool limited = false;
    std::optional<ClassInfo> known =
        class_for_guess(classroom, request, request.matches[1], limited);
    // Tested before `known`, which is empty in this case too and would turn the 429 into a 404.
    if (limited) {
        return reply_text(response, 429, "Too many unknown class codes; try again later.");
    }
    if (!known) {
        return reply_html(response, 404, "No such class",
                          "<p>Check the class link with your teacher.</p>\n");
    }
    std::string pack = request.param("pack");
    std::string start = request.param("start");
    if (pack.empty() || start.empty()) {
        return reply_html(response, 200, known->name, class_page_body(classroom, *known));
    }
    if (!lesson_pack(classroom.lessons, pack)) {
        return reply_html(response, 404, "No such lesson pack", "");
    }
    // The page runs the lesson from the pack, and knows the class its records go to.
    reply_see_other(response, "/?pack=" + url_encoded(pack_address(*known, pack)) + "&start=" +
                                  url_encoded(start) + "&class=" + url_encoded(known->code));
}

void pack_file(Classroom& classroom, const Request& request, Response& response) {
    bool limited = false;
    std::optional<ClassInfo> known =
        class_for_guess(classroom, request, request.matches[1], limited);
    if (limited) {
        return reply_text(response, 429, "Too many unknown class codes; try again later.");
    }
    // Each step runs only if the one before gave something, so an unknown class, an unknown pack
    // and a pack that could not be zipped all end in the same 404 below.
    std::optional<LessonPack> pack =
        known ? lesson_pack(classroom.lessons, request.matches[2]) : std::nullopt;
    std::optional<OpenFile> zip = pack ? pack_as_zip(*pack) : std::nullopt;
    if (!zip) {
        return reply_text(response, 404, "No such lesson pack.");
    }
    // The open file moves into the response, and the connection reads it from there piece by piece
    // as it sends the answer.
    response.set_file(std::move(*zip), "application/zip");
}
} // namespace

// The handlers hold `classroom` by reference, so it must outlive the routes.
void add_class_routes(Routes& routes, Classroom& classroom) {
    routes.get(R"(/c/([^/]+))", [&classroom](const Request& request, Response& response) {
        class_page(classroom, request, response);
    });
    routes.get(R"(/c/([^/]+)/packs/([^/]+))",
               [&classroom](const Request& request, Response& response) {
                   pack_file(classroom, request, response);
               });
}

} // namespace tovek::classroom
