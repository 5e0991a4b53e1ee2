// A class's record sheet downloaded as the shared folder would hold it, or as the CSV of
// `tovek --records`.
#include "classroom/routes.hpp"
#include "classroom/sheet_names.hpp"
#include "classroom/teacher_pages.hpp"

namespace tovek::classroom {

namespace {
// The sheet's file name, the last part of its path, in letters a header carries safely.
std::string download_name(const std::string& sheet_name) {
    // A stored name that sheet_path refuses is used as it stands; the steps below still cut it to
    // one plain part.
    std::string path = sheet_path(sheet_name).value_or(sheet_name);
    // Without a '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name.
    std::string name = path.substr(path.rfind('/') + 1);
    for (char& c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '.' || c == '-' || c == '_';
        c = plain ? c : '_';
    }
    // Dots alone, such as "..", would name a folder, so they become "sheet", as an empty name
    // does. `A:\MY FILE.TXT` has by now gone through "A/MY FILE.TXT" to "MY_FILE.TXT".
    return name.empty() || name.find_first_not_of('.') == std::string::npos ? "sheet" : name;
}

// The lookup takes the ID of the class that teachers_class returned, so a sheet of another class
// is not found. When this gives nothing, the callers write no reply of their own.
std::optional<SheetContents> asked_sheet(Classroom& classroom, const Request& request,
                                         Response& response) {
    std::optional<TeachersClass> mine = teachers_class(classroom, request, response);
    if (!mine) {
        return std::nullopt;
    }
    std::optional<SheetContents> sheet = classroom.store.sheet_contents(
        mine->known.id, request.param("pack"), request.param("sheet"));
    if (!sheet) {
        reply_not_in_class(response, mine->known, "No such record sheet");
    }
    return sheet;
}

// The name goes between quotes unescaped, so it must have come through download_name: a quote or
// line break in it would break the header.
void attach(Response& response, std::string content, const char* type, const std::string& name) {
    response.set_header("Cache-Control", "no-store");
    response.set_header("Content-Disposition", "attachment; filename=\"" + name + "\"");
    response.status = 200;
    response.set_content(std::move(content), type);
}

void sheet_as_saved(Classroom& classroom, const Request& request, Response& response) {
    if (std::optional<SheetContents> sheet = asked_sheet(classroom, request, response)) {
        attach(response, std::move(sheet->bytes), "application/octet-stream",
               download_name(sheet->sheet_name));
    }
}

void sheet_as_csv(Classroom& classroom, const Request& request, Response& response) {
    if (std::optional<SheetContents> sheet = asked_sheet(classroom, request, response)) {
        attach(response, classroom.sheets.csv(sheet->bytes), "text/csv; charset=utf-8",
               download_name(sheet->sheet_name) + ".csv");
    }
}
} // namespace

void add_sheet_download_routes(Routes& routes, Classroom& classroom) {
    routes.get(R"(/teacher/classes/([^/]+)/sheet)", handled_with<sheet_as_saved>(classroom));
    routes.get(R"(/teacher/classes/([^/]+)/sheet\.csv)", handled_with<sheet_as_csv>(classroom));
}

} // namespace tovek::classroom
