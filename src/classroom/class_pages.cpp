// A teacher's class: its link and QR code, its records as they come in, and its sheets.
#include "classroom/network_addresses.hpp"
#include "classroom/qr_code.hpp"
#include "classroom/records_table.hpp"
#include "classroom/routes.hpp"
#include "classroom/teacher_pages.hpp"

namespace tovek::classroom {

namespace {
// Both values are URL-encoded, so a '&' or '#' inside a pack's name stays part of that name. The
// '&' between the two parameters is left bare, so the result still has to be HTML-escaped before
// it goes into an attribute, as sheets_section does.
std::string sheet_query(const SheetSummary& sheet) {
    return "?pack=" + url_encoded(sheet.pack) + "&sheet=" + url_encoded(sheet.sheet_key);
}

// A page opened on the server's own computer by its loopback name gives a link that leads
// every student's device to itself.
bool link_leads_nowhere_else(const Classroom& classroom, const Request& request) {
    // The port is cut off before the comparison. "localhost:8080" gives "localhost"; "[::1]:8080"
    // is cut at its bracket instead, giving "::1", because an IPv6 address has colons of its own.
    // With no colon, find gives npos and the whole host is kept.
    std::string host = request.header("Host");
    host =
        host.starts_with('[') ? host.substr(1, host.find(']') - 1) : host.substr(0, host.find(':'));
    // With a public_url set, the link no longer depends on the Host of this request, so a teacher
    // on the server's own computer gets no warning.
    return classroom.public_url.empty() && is_loopback(host);
}

// The link is worked out once, so the address shown as text and the one in the QR code cannot
// differ.
std::string link_section(const Classroom& classroom, const Request& request,
                         const ClassInfo& known) {
    std::string link = class_link(classroom, request, known);
    std::string section = "<h2 id=\"link\">Class link</h2>\n<p>Code <strong>" +
                          html_escaped(known.code) +
                          "</strong>; the students open <code id=\"class-link\">" +
                          html_escaped(link) + "</code></p>\n";
    if (link_leads_nowhere_else(classroom, request)) {
        section += "<p class=\"said\">This link names this computer by its own name for itself: "
                   "the students' devices cannot open it. Open this page by the server's address "
                   "on the school's network, or start the server with --public-url.</p>\n";
    }
    // The QR code is drawn from the link as it is, not from its HTML-escaped form: a scanner reads
    // the characters themselves and would take "&amp;" literally.
    return section + "<p class=\"qr-box\">" + qr_code_svg(link, "qr") + "</p>\n<p><a href=\"" +
           class_page_address(known, "/qr") + "\">Show the QR code large</a></p>\n";
}

std::string sheets_section(Classroom& classroom, const ClassInfo& known) {
    std::vector<SheetSummary> sheets = classroom.store.sheets_of(known.id);
    std::string body = "<h2 id=\"sheets\">Record sheets</h2>\n";
    if (sheets.empty()) {
        return body + "<p>No record sheets yet.</p>\n";
    }
    body += "<ul id=\"sheets-list\" class=\"sheets\">\n";
    for (const SheetSummary& sheet : sheets) {
        std::string named = sheet.pack + ": " + sheet.sheet_name;
        // The sheet's name goes into each link as sr-only text, so that a screen reader hears
        // "Download PACK: SHEET as CSV" and can tell the links of one sheet from those of the
        // next.
        std::string which = "<span class=\"sr-only\"> " + html_escaped(named) + "</span>";
        // One escaped query serves all three links; the escaping is for the bare '&' that
        // sheet_query puts between its parameters.
        std::string query = html_escaped(sheet_query(sheet));
        body += "<li><span class=\"sheet-name\">" + html_escaped(named) + "</span>, " +
                std::to_string(sheet.records) + (sheet.records == 1 ? " record" : " records") +
                "<br>\n<a class=\"button\" href=\"" + class_page_address(known, "/sheet") + query +
                "\">Download" + which + " as saved</a>\n<a class=\"button\" href=\"" +
                class_page_address(known, "/sheet.csv") + query + "\">Download" + which +
                " as CSV</a>\n<a class=\"button\" href=\"" +
                class_page_address(known, "/delete-sheet") + query + "\">Delete" + which +
                "</a></li>\n";
    }
    return body + "</ul>\n";
}

// When teachers_class gives nothing, the handler returns without touching the response, so
// whatever teachers_class put there is the answer. The other handlers here do the same.
void class_page(Classroom& classroom, const Request& request, Response& response) {
    std::optional<TeachersClass> mine = teachers_class(classroom, request, response);
    if (!mine) {
        return;
    }
    const ClassInfo& known = mine->known;
    std::vector<ShownRecord> records =
        shown_records(classroom, classroom.store.records_of(known.id));
    std::string body = "<p><a class=\"skip\" href=\"#records\">Skip to the records</a></p>\n" +
                       link_section(classroom, request, known) +
                       records_section(known, records, records_view(request)) +
                       sheets_section(classroom, known) +
                       "<p><a href=\"/teacher/\">All your classes</a></p>\n"
                       "<script src=\"/teacher.js\" defer></script>\n";
    reply_teacher_page(response, 200, known.name, body);
}

// The rows alone, for the class page's script; "nothing changed" while the generation it saw
// is the class's.
void record_rows_of_class(Classroom& classroom, const Request& request, Response& response) {
    std::optional<TeachersClass> mine = teachers_class(classroom, request, response);
    if (!mine) {
        return;
    }
    const ClassInfo& known = mine->known;
    // An ETag is a quoted string: generation 7 is sent as "7" with its quotes, and If-None-Match
    // has to equal that whole text. Any other form simply gets the rows again.
    std::string generation = "\"" + std::to_string(known.generation) + "\"";
    // Both headers are set before the comparison, so that a 304 carries them as well as a 200.
    response.set_header("Cache-Control", "no-store");
    response.set_header("ETag", generation);
    if (request.header("If-None-Match") == generation) {
        response.status = 304;
        return;
    }
    // The generation was read with the class, before the records. A record arriving in between is
    // sent under the older tag, so the next request finds a different generation and fetches the
    // rows once more; read the other way round, a change could be missed.
    std::vector<ShownRecord> records =
        shown_records(classroom, classroom.store.records_of(known.id));
    response.status = 200;
    response.set_content(record_rows(known, records, records_view(request)),
                         "text/html; charset=utf-8");
}

// The QR code alone, as large as the screen allows, for a projector.
void large_qr_code(Classroom& classroom, const Request& request, Response& response) {
    std::optional<TeachersClass> mine = teachers_class(classroom, request, response);
    if (!mine) {
        return;
    }
    const ClassInfo& known = mine->known;
    std::string link = class_link(classroom, request, known);
    reply_teacher_page(response, 200, known.name,
                       "<p class=\"qr-box\">" + qr_code_svg(link, "qr qr-large") +
                           "</p>\n<p class=\"qr-link\"><code>" + html_escaped(link) +
                           "</code></p>\n" + back_to_the_class(known));
}

} // namespace

// [^/]+ cannot run over a slash, so for /teacher/classes/AB/rows the captured part is AB alone.
void add_class_page_routes(Routes& routes, Classroom& classroom) {
    routes.get(R"(/teacher/classes/([^/]+))", handled_with<class_page>(classroom));
    routes.get(R"(/teacher/classes/([^/]+)/rows)", handled_with<record_rows_of_class>(classroom));
    routes.get(R"(/teacher/classes/([^/]+)/qr)", handled_with<large_qr_code>(classroom));
}

} // namespace tovek::classroom
