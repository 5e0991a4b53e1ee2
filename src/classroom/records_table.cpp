/*
 * Turns a class's stored records into the HTML table a teacher sees, filtered and sorted as the
 * request asks. records_view reads the wish from the query and view_query writes it back into
 * links, so the view lives in the address and the server keeps no state for it. shown_records
 * decodes the stored bytes first; records_section then builds the filters, headings and caption,
 * and has record_rows fill the body through viewed(). Headings and cells are written in separate
 * functions, so their order must be changed together.
 */
#include "classroom/records_table.hpp"

#include "classroom/http_replies.hpp"
#include "classroom/teacher_pages.hpp"
#include "machine/text.hpp"

#include <algorithm>
#include <array>
#include <ctime>
#include <set>
#include <utility>

namespace tovek::classroom {

namespace {
// `name` is the value of sort= in the query and what sort_key compares with; `heading` is the text
// people read.
struct SortColumn {
    const char* name;
    const char* heading;
};
// Read by records_view to check a request, by the headings and by the caption. A new column also
// needs a branch in sort_key, or its keys are all empty and sorting by it changes nothing, and a
// cell at the same place in record_rows.
constexpr std::array<SortColumn, 4> sort_columns = {{
    {"student", "Student"},
    {"date", "Date"},
    {"lesson", "Lesson"},
    {"received", "Received"},
}};
// The order in which the records are handed in: viewed() does not sort for it, so callers must
// pass the records in the order received.
constexpr const char* default_sort = "received";

// Names sort as a person looks them up: "ann" beside "Ann", not after "Zoe"; letter case goes
// by the one rule names are compared by.
std::string without_letter_case(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), upper_letter);
    return text;
}

// What a record is sorted by in a column; ties keep the order received.
std::string sort_key(const ShownRecord& record, std::string_view column) {
    if (column == "student") {
        return without_letter_case(record.student);
    }
    if (column == "lesson") {
        return without_letter_case(record.stored.lesson);
    }
    const std::string& date = record.read.date;
    // The length is tested first because substr(6) throws on a text shorter than six characters.
    // "01-02-2027" at "10:15:00" becomes "2027010210:15:00", which compares as text in order of
    // time.
    if (column == "date" && date.size() == 10) { // MM-DD-YYYY as YYYYMMDD, then the time on
        return date.substr(6) + date.substr(0, 2) + date.substr(3, 2) + record.read.time_on;
    }
    // A date of another length gets an empty key, so such records come first when ascending, in
    // the order received.
    return "";
}

std::string received_time(Seconds received) {
    std::time_t time = received;
    std::tm local{};
    // Shown in the time zone of the server, not of the teacher's browser. localtime_r fills a
    // buffer of the caller's, so requests handled at once do not share one.
    localtime_r(&time, &local);
    char shown[32];
    std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M:%S", &local);
    return shown;
}

// An empty filter lets everything through; otherwise the text must match exactly, letter case
// included, unlike in sorting.
bool in_view(const ShownRecord& record, const RecordsView& view) {
    return (view.lesson.empty() || record.stored.lesson == view.lesson) &&
           (view.student.empty() || record.student == view.student);
}

// The result points into `records`, which must outlive it and must not be changed meanwhile.
// Decoded records are thus filtered and sorted without being copied.
std::vector<const ShownRecord*> viewed(const std::vector<ShownRecord>& records,
                                       const RecordsView& view) {
    std::vector<const ShownRecord*> shown;
    for (const ShownRecord& record : records) {
        if (in_view(record, view)) {
            shown.push_back(&record);
        }
    }
    if (view.sort != default_sort) {
        // Each record's key made once, not at every comparison.
        std::vector<std::pair<std::string, const ShownRecord*>> keyed;
        keyed.reserve(shown.size());
        for (const ShownRecord* record : shown) {
            keyed.emplace_back(sort_key(*record, view.sort), record);
        }
        // Stable, so records with equal keys stay in the order received; the comparison looks at
        // the key alone and never at the pointers.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i) {
            shown[i] = keyed[i].second;
        }
    }
    // Reversing after the sort turns ties round as well: among equal keys the last received then
    // comes first. With the default sort this alone gives the newest record first.
    if (view.descending) {
        std::reverse(shown.begin(), shown.end());
    }
    return shown;
}

std::string option(const std::string& value, const std::string& shown, bool selected) {
    return "<option value=\"" + html_escaped(value) + "\"" + (selected ? " selected" : "") + ">" +
           html_escaped(shown) + "</option>\n";
}

std::string filter_select(const char* id, const char* name, const char* label, const char* all,
                          const std::set<std::string>& values, const std::string& chosen) {
    std::string select = "<p><label for=\"" + std::string(id) + "\">" + label +
                         "</label> <select id=\"" + id + "\" name=\"" + name + "\">\n" +
                         option("", all, chosen.empty());
    for (const std::string& value : values) {
        select += option(value, value.empty() ? "(no name)" : value, value == chosen);
    }
    return select + "</select></p>\n";
}

// The choices come from all the class's records, not from those in view, so a teacher can go
// straight from one student to another. The sets drop duplicates and put the names in order.
std::string filters(const ClassInfo& known, const std::vector<ShownRecord>& records,
                    const RecordsView& view) {
    std::set<std::string> lessons;
    std::set<std::string> students;
    for (const ShownRecord& record : records) {
        lessons.insert(record.stored.lesson);
        students.insert(record.student);
    }
    // Sending a GET form replaces the address's whole query, so the sort and direction travel as
    // hidden fields; without them a new filter would fall back to the default order.
    return "<form id=\"records-filters\" class=\"filters\" method=\"get\" action=\"" +
           class_page_address(known) + "\">\n" +
           filter_select("filter-lesson", "lesson", "Lesson", "All lessons", lessons, view.lesson) +
           filter_select("filter-student", "student", "Student", "All students", students,
                         view.student) +
           "<input type=\"hidden\" name=\"sort\" value=\"" + html_escaped(view.sort) + "\">\n" +
           (view.descending ? "<input type=\"hidden\" name=\"order\" value=\"desc\">\n" : "") +
           "<p><button>Show these records</button></p>\n</form>\n";
}

// A column's heading: a link that sorts by it, ascending, or the other way when it is the
// column sorted by.
std::string sort_heading(const ClassInfo& known, const RecordsView& view,
                         const SortColumn& column) {
    bool sorted = view.sort == column.name;
    // The link keeps the filters and changes just the order. Sorted by student ascending, the
    // Student heading links to descending and the Date heading to date ascending; once descending,
    // Student links to ascending again.
    RecordsView next = view;
    next.sort = column.name;
    next.descending = sorted && !view.descending;
    std::string heading = "<th scope=\"col\"";
    if (sorted) {
        heading += view.descending ? " aria-sort=\"descending\"" : " aria-sort=\"ascending\"";
    }
    // The hidden words tell what the link will do, from `next`, while the arrow and aria-sort tell
    // how the table stands now, from `view`.
    return heading + "><a href=\"" + html_escaped(class_page_address(known, view_query(next))) +
           "\">" + column.heading + "<span class=\"sr-only\">: sort " +
           (next.descending ? "descending" : "ascending") + "</span>" +
           (sorted ? std::string("<span aria-hidden=\"true\">") +
                         (view.descending ? " \u25BC" : " \u25B2") + "</span>"
                   : "") +
           "</a></th>";
}

std::string caption(const ClassInfo& known, const RecordsView& view) {
    std::string said = "Records of " + known.name;
    if (!view.lesson.empty()) {
        said += ", lesson " + view.lesson;
    }
    if (!view.student.empty()) {
        said += ", student " + view.student;
    }
    // The sort is named by its heading; records_view has made sure that it is one of these
    // columns.
    for (const SortColumn& column : sort_columns) {
        if (view.sort == column.name) {
            said += std::string(", sorted by ") + column.heading +
                    (view.descending ? ", descending" : ", ascending");
        }
    }
    return html_escaped(said);
}
} // namespace

RecordsView records_view(const Request& request) {
    // Whatever `order` says other than exactly "desc" means ascending.
    RecordsView view{request.param("lesson"), request.param("student"), request.param("sort"),
                     request.param("order") == "desc"};
    bool known_column =
        std::any_of(sort_columns.begin(), sort_columns.end(),
                    [&](const SortColumn& column) { return view.sort == column.name; });
    // A missing or unknown column becomes the default instead of an error, so the rest of the code
    // can rely on `sort` being a name from sort_columns.
    if (!known_column) {
        view.sort = default_sort;
    }
    return view;
}

// The reverse of records_view: parts at their default are left out, so the default view gives an
// empty query. Lesson L1 by date, descending, gives "?lesson=L1&sort=date&order=desc". The result
// still needs escaping before it goes into HTML, because of its "&".
std::string view_query(const RecordsView& view) {
    std::string query;
    auto add = [&query](const char* name, const std::string& value) {
        query += (query.empty() ? "?" : "&") + std::string(name) + "=" + url_encoded(value);
    };
    if (!view.lesson.empty()) {
        add("lesson", view.lesson);
    }
    if (!view.student.empty()) {
        add("student", view.student);
    }
    if (view.sort != default_sort) {
        add("sort", view.sort);
    }
    if (view.descending) {
        add("order", "desc");
    }
    return query;
}

std::vector<ShownRecord> shown_records(const Classroom& classroom,
                                       std::vector<StoredRecord> stored) {
    std::vector<ShownRecord> shown;
    for (StoredRecord& record : stored) {
        // A record was read as one whole record when it was posted.
        ReadSheet read = classroom.sheets.read(record.bytes);
        // Bytes that yield no record give empty fields, so the record still has a row, with its
        // Delete link, instead of vanishing from the table.
        SheetRecord fields = read.records.empty() ? SheetRecord{} : read.records.front();
        // The name must be converted before the next line moves `fields` away.
        std::string student = classroom.sheets.utf8(fields.student_name);
        shown.push_back({std::move(record), std::move(fields), std::move(student)});
    }
    return shown;
}

std::string record_title(const ShownRecord& record) {
    return (record.student.empty() ? "(no name)" : record.student) + ", " + record.read.date + " " +
           record.read.time_on;
}

std::string record_rows(const ClassInfo& known, const std::vector<ShownRecord>& records,
                        const RecordsView& view) {
    std::string rows;
    // The cells follow the headings of records_section: student, date, time on, time off, lesson,
    // pack, sheet, received, the counters, then Delete.
    for (const ShownRecord* record : viewed(records, view)) {
        const StoredRecord& stored = record->stored;
        auto cell = [](const std::string& text) { return "<td>" + html_escaped(text) + "</td>"; };
        rows += "<tr data-id=\"" + html_escaped(stored.record_id) + "\"><th scope=\"row\">" +
                html_escaped(record->student.empty() ? "(no name)" : record->student) + "</th>" +
                cell(record->read.date) + cell(record->read.time_on) + cell(record->read.time_off) +
                cell(stored.lesson) + cell(stored.pack) + cell(stored.sheet_name) +
                cell(received_time(stored.received));
        for (int16_t counter : record->read.counters) {
            rows += "<td class=\"number\">" + std::to_string(counter) + "</td>";
        }
        // Leads to the page that asks first. The id is encoded for the query, then the whole
        // address is escaped for the attribute.
        rows += "<td><a href=\"" +
                html_escaped(class_page_address(known, "/delete-record?id=" +
                                                           url_encoded(stored.record_id))) +
                "\">Delete<span class=\"sr-only\"> the record of " +
                html_escaped(record_title(*record)) + "</span></a></td></tr>\n";
    }
    return rows;
}

std::string records_section(const ClassInfo& known, const std::vector<ShownRecord>& records,
                            const RecordsView& view) {
    std::string section = "<h2 id=\"records\">Records</h2>\n" + filters(known, records, view) +
                          "<p id=\"records-news\" class=\"news\" role=\"status\"></p>\n";
    section += "<div id=\"records-region\" class=\"table-scroll\" role=\"region\" "
               "aria-labelledby=\"records-caption\" tabindex=\"0\">\n<table id=\"records-table\">"
               "\n<caption id=\"records-caption\">" +
               caption(known, view) + "</caption>\n<thead><tr>";
    for (const SortColumn& column : sort_columns) {
        section += sort_heading(known, view, column);
        // Time on and the like cannot be sorted by, so they are not in sort_columns; their plain
        // headings are put in after the column they stand beside in a row.
        if (std::string_view(column.name) == "date") {
            section += "<th scope=\"col\">Time on</th><th scope=\"col\">Time off</th>";
        }
        if (std::string_view(column.name) == "lesson") {
            section += "<th scope=\"col\">Pack</th><th scope=\"col\">Sheet</th>";
        }
    }
    // Ten headings, numbered 0 to 9, for the counter cells that record_rows writes; a record with
    // another number of counters would push its Delete cell out of line.
    for (int counter = 0; counter < 10; ++counter) {
        section += "<th scope=\"col\" class=\"number\"><span class=\"sr-only\">Counter </span>" +
                   std::to_string(counter) + "</th>";
    }
    // data-rows holds the address of the rows with this same view, so rows fetched from it match
    // the filters and order on the page.
    section += "<th scope=\"col\">Delete</th></tr></thead>\n<tbody id=\"records-rows\" "
               "data-generation=\"" +
               std::to_string(known.generation) + "\" data-rows=\"" +
               html_escaped(class_page_address(known, "/rows" + view_query(view))) + "\">\n" +
               record_rows(known, records, view) + "</tbody>\n</table>\n</div>\n";
    // Tests all the records, not those in view: a filter that matches none leaves the table empty
    // without this message.
    if (records.empty()) {
        section += "<p id=\"records-none\">No records yet: they appear here as the students "
                   "work.</p>\n";
    }
    return section;
}

} // namespace tovek::classroom
