/*
 * Turns the JSON body of a post into a checked record, or into a sentence saying what is wrong
 * with it. Checks run in order and the first that fails decides the message: the JSON, the
 * required texts, the ID, the sheet's path, the optional lesson, then the record's bytes. Those
 * bytes are decoded from base64 and must read as exactly one undamaged record.
 */
#include "classroom/posted_record.hpp"

#include "classroom/sheet_names.hpp"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>
#include <optional>

namespace tovek::classroom {

namespace {
using Json = nlohmann::json;

bool is_record_id(const std::string& id) {
    return id.size() >= 16 && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '_' || c == '-';
           });
}

std::optional<std::string> from_base64(const std::string& text) {
    // Four characters hold three bytes; the extra three leave room for a remainder. Eight
    // characters get 9 bytes of room, and the size is cut to what was decoded.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t size = 0;
    const char* end = nullptr;
    // Given an `end` pointer, sodium reports where it stopped instead of failing on characters
    // left over, so that place is compared with the end of the text. No characters are set to be
    // skipped, so a line break inside the text is refused.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                          text.size(), nullptr, &size, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

// Every line ended by CR LF, as ".mar" ends them, so that the sheet exported is byte for byte
// the one a run writes.
bool lines_end_in_cr_lf(std::string_view bytes) {
    // This also refuses empty input.
    if (!bytes.ends_with("\r\n")) {
        return false;
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        bool cr_lf = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
        if (cr_lf) {
            // Steps over the LF of a pair, so that an LF met by the loop itself is a lone one:
            // "a\r\nb\r\n" passes, "a\nb\r\n" does not.
            ++at;
        } else if (bytes[at] == '\r' || bytes[at] == '\n') {
            return false;
        }
    }
    return true;
}

std::optional<std::string> text_field(const Json& body, const char* name) {
    auto found = body.find(name);
    if (found == body.end() || !found->is_string()) {
        return std::nullopt;
    }
    return found->get<std::string>();
}
} // namespace

std::variant<PostedRecord, std::string> read_posted_record(std::string_view body,
                                                           RecordSheetReader read_sheet) {
    // With exceptions off, a body that does not parse gives a discarded value, which is not an
    // object either.
    Json json = Json::parse(body, nullptr, false);
    if (!json.is_object()) {
        return "the body is not a JSON object";
    }
    PostedRecord posted;
    // Pairs each field's name with the member it fills; the first one missing or not a string is
    // the one reported.
    for (auto [name, field] : {std::pair{"id", &posted.id}, std::pair{"pack", &posted.pack},
                               std::pair{"sheet", &posted.sheet_name}}) {
        std::optional<std::string> text = text_field(json, name);
        if (!text) {
            return std::string("no text field '") + name + "'";
        }
        *field = *text;
    }
    if (!is_record_id(posted.id)) {
        return "the id is not 16 to 64 characters of A-Z, a-z, 0-9, _ and -";
    }
    std::optional<std::string> path = sheet_path(posted.sheet_name);
    if (!path) {
        return "the sheet's name names no file inside its folder";
    }
    posted.sheet_path = *path;
    // A missing lesson leaves the member empty, but one that is present must be a string, so null
    // is refused.
    if (json.contains("lesson")) {
        std::optional<std::string> lesson = text_field(json, "lesson");
        if (!lesson) {
            return "the lesson is not a text";
        }
        if (holds_control_character(*lesson)) {
            return "the lesson's name holds a control character";
        }
        posted.lesson = *lesson;
    }
    std::optional<std::string> record = text_field(json, "record");
    if (!record) {
        return "no text field 'record'";
    }
    std::optional<std::string> bytes = from_base64(*record);
    if (!bytes) {
        return "the record is not base64";
    }
    posted.bytes = std::move(*bytes);
    ReadSheet sheet = read_sheet(posted.bytes);
    // The line ends are checked apart from the reader's verdict, because the bytes are kept as
    // posted.
    if (sheet.records.size() != 1 || !sheet.damaged.empty() || !lines_end_in_cr_lf(posted.bytes)) {
        return "the record is not one record as .mar writes it";
    }
    return posted;
}

} // namespace tovek::classroom
