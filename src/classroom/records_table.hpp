#pragma once

#include "classroom/classroom.hpp"

#include "classroom/http_messages.hpp"

#include <string>
#include <vector>

namespace tovek::classroom {

// Which of a class's records a teacher's page shows, and in which order: as the request's
// query asks (lesson=, student=, sort=, order=desc), all in the order received by default.
struct RecordsView {
    std::string lesson;  // empty: every lesson
    std::string student; // as shown, in UTF-8; empty: every student
    std::string sort;    // received, student, date or lesson
    bool descending = false;
};
RecordsView records_view(const Request& request);
// The query that asks for the view ("?..."; empty for the default one).
std::string view_query(const RecordsView& view);

// One record as the table shows it: its fields read from its bytes.
struct ShownRecord {
    StoredRecord stored;
    SheetRecord read;
    std::string student; // the name in UTF-8
};
std::vector<ShownRecord> shown_records(const Classroom& classroom,
                                       std::vector<StoredRecord> stored);

// The record as a teacher knows it: "Ann, 01-02-2027 10:15:00".
std::string record_title(const ShownRecord& record);

// The table's rows of the records in the view: the one renderer of them, for the class page
// and for its script's updates alike.
std::string record_rows(const ClassInfo& known, const std::vector<ShownRecord>& records,
                        const RecordsView& view);
// The filters' form, the live region and the table with its rows.
std::string records_section(const ClassInfo& known, const std::vector<ShownRecord>& records,
                            const RecordsView& view);

} // namespace tovek::classroom
