#pragma once

#include "classroom/serve_entry.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace tovek::classroom {

// A record as the page posts it, its fields checked.
struct PostedRecord {
    std::string id;
    std::string pack;
    std::string sheet_name; // as the lesson gave it
    std::string sheet_path; // made a path under the pack's folder
    std::string bytes;      // as ".mar" appended them
    std::string lesson;
};

// The body of a post read as a record, or why it is none (a field missing or of the wrong
// kind, a bad ID, a sheet name that is no file's, not base64, not one record as ".mar" writes
// it, checked with `read_sheet`).
std::variant<PostedRecord, std::string> read_posted_record(std::string_view body,
                                                           RecordSheetReader read_sheet);

} // namespace tovek::classroom
