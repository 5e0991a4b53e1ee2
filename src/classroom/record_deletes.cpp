// Deleting a record or a whole sheet of a class: asked on a page of its own, done by its form.
#include "classroom/records_table.hpp"
#include "classroom/routes.hpp"
#include "classroom/secrets.hpp"
#include "classroom/teacher_pages.hpp"

namespace tovek::classroom {

namespace {
// The question, and a form that deletes: its fields, the token of the session, a Cancel link.
void confirmation_page(Response& response, const TeachersClass& mine, const std::string& action,
                       const std::string& question, const std::string& fields) {
    // The form token is derived again from the session's token, so the page needs nothing stored
    // for it. The question is escaped here, while `fields` goes in as markup: callers must build
    // it from escaped pieces, as hidden() does.
    reply_teacher_page(response, 200, "Delete?",
                       "<p id=\"question\">" + html_escaped(question) +
                           "</p>\n<form method=\"post\" action=\"" + html_escaped(action) +
                           "\">\n" + fields + hidden_token(form_token(mine.teacher.token)) +
                           "<p><button>Delete</button> <a class=\"button\" href=\"" +
                           class_page_address(mine.known) + "\">Cancel</a></p>\n</form>\n");
}

// The value comes back from the request's query, so it is escaped before it stands inside the
// attribute's quotes; `name` is written as it is and must be a plain literal.
std::string hidden(const char* name, const std::string& value) {
    return "<input type=\"hidden\" name=\"" + std::string(name) + "\" value=\"" +
           html_escaped(value) + "\">\n";
}

void not_there(Response& response, const TeachersClass& mine, const char* what) {
    reply_not_in_class(response, mine.known, what);
}

// The teacher's class, when the request is a form of this session's; else answered.
std::optional<TeachersClass> deleting_in(Classroom& classroom, const Request& request,
                                         Response& response) {
    std::optional<TeachersClass> mine = teachers_class(classroom, request, response);
    // The class is tested first, since without it there is no teacher to check the form against.
    // When either test fails the response is already written, so a caller that gets nothing back
    // must just return.
    if (mine && !form_of_session(request, response, mine->teacher, "Nothing deleted")) {
        return std::nullopt;
    }
    return mine;
}

// The asking half of the pair: it looks the record up and shows the question, but changes nothing.
// The id travels on in a hidden field to delete_record, which receives it in the posted form.
void ask_to_delete_record(Classroom& classroom, const Request& request, Response& response) {
    std::optional<TeachersClass> mine = teachers_class(classroom, request, response);
    if (!mine) {
        return;
    }
    std::string id = request.param("id");
    // The lookup takes the class's id along with the record's, so the id in the address is sought
    // within this teacher's class.
    std::optional<StoredRecord> found = classroom.store.record_of(mine->known.id, id);
    if (!found) {
        return not_there(response, *mine, "No such record");
    }
    // shown_records gives back one entry for each record it is handed, so front() has something to
    // return.
    ShownRecord record = shown_records(classroom, {*found}).front();
    confirmation_page(response, *mine, class_page_address(mine->known, "/delete-record"),
                      "Delete this record of " + record_title(record) + "?", hidden("id", id));
}

// Looks nothing up beforehand: the store's own answer tells whether there was a record. A form
// sent twice thus gets "No such record" the second time.
void delete_record(Classroom& classroom, const Request& request, Response& response) {
    std::optional<TeachersClass> mine = deleting_in(classroom, request, response);
    if (!mine) {
        return;
    }
    if (!classroom.store.delete_record(mine->known.id, request.param("id"))) {
        return not_there(response, *mine, "No such record");
    }
    // A redirect rather than a page, so that reloading what the browser then shows does not post
    // the deletion again.
    reply_see_other(response, class_page_address(mine->known));
}

void ask_to_delete_sheet(Classroom& classroom, const Request& request, Response& response) {
    std::optional<TeachersClass> mine = teachers_class(classroom, request, response);
    if (!mine) {
        return;
    }
    std::string pack = request.param("pack");
    std::string key = request.param("sheet");
    // A sheet is found by its pack and its key together. The key goes back in the hidden field,
    // while the question shows the sheet's name.
    std::optional<SheetSummary> found = classroom.store.sheet_of(mine->known.id, pack, key);
    if (!found) {
        return not_there(response, *mine, "No such record sheet");
    }
    // The count is the one at the time of asking: 1 gives "with its 1 record?", 3 gives "with its
    // 3 records?". Records posted before the form is sent are not in it.
    confirmation_page(response, *mine, class_page_address(mine->known, "/delete-sheet"),
                      "Delete the sheet " + found->sheet_name + " of " + pack + " with its " +
                          std::to_string(found->records) +
                          (found->records == 1 ? " record?" : " records?"),
                      hidden("pack", pack) + hidden("sheet", key));
}

void delete_sheet(Classroom& classroom, const Request& request, Response& response) {
    std::optional<TeachersClass> mine = deleting_in(classroom, request, response);
    if (!mine) {
        return;
    }
    // The store answers with a number here, not a yes or no; zero means there was nothing to
    // delete, for example because the form was sent before.
    if (classroom.store.delete_sheet(mine->known.id, request.param("pack"),
                                     request.param("sheet")) == 0) {
        return not_there(response, *mine, "No such record sheet");
    }
    reply_see_other(response, class_page_address(mine->known));
}
} // namespace

// GET and POST share an address: GET asks and POST deletes, so merely following a link removes
// nothing. The handlers keep a reference to `classroom`, which must outlive the routes.
void add_delete_routes(Routes& routes, Classroom& classroom) {
    routes.get(R"(/teacher/classes/([^/]+)/delete-record)",
               handled_with<ask_to_delete_record>(classroom));
    routes.post(R"(/teacher/classes/([^/]+)/delete-record)",
                handled_with<delete_record>(classroom));
    routes.get(R"(/teacher/classes/([^/]+)/delete-sheet)",
               handled_with<ask_to_delete_sheet>(classroom));
    routes.post(R"(/teacher/classes/([^/]+)/delete-sheet)", handled_with<delete_sheet>(classroom));
}

} // namespace tovek::classroom
