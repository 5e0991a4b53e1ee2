// The records API: the page posts each record a lesson marks.
#include "classroom/classroom_errors.hpp"
#include "classroom/http_replies.hpp"
#include "classroom/lesson_packs.hpp"
#include "classroom/posted_record.hpp"
#include "classroom/routes.hpp"
#include "classroom/sheet_names.hpp"

namespace tovek::classroom {

namespace {
// 65536 bytes, handed to the route below as the limit on a posted body.
constexpr std::size_t largest_record_body = 64 * 1024;

// The body is read before the class is looked up, so a malformed record gets 400 whatever its
// class code and does not count as a guess at a code.
void post_record(Classroom& classroom, const Request& request, Response& response) {
    std::variant<PostedRecord, std::string> read =
        read_posted_record(request.body, classroom.sheets.read);
    // The variant holds either the record or the text of what is wrong with it; past this test it
    // holds the record, so the std::get below cannot throw.
    if (const std::string* problem = std::get_if<std::string>(&read)) {
        return reply_json(response, 400, "error", *problem);
    }
    PostedRecord& posted = std::get<PostedRecord>(read);
    std::optional<ClassInfo> known = classroom.store.class_by_code(request.matches[1]);
    if (!known) {
        // A guess is counted, but over the limit nothing is written.
        Limit guesses = limit_for(unknown_codes_per_address, client_of(request, classroom).address);
        Seconds now = now_seconds();
        bool within =
            classroom.store.within_limit(guesses, now) && classroom.store.count_event(guesses, now);
        return within ? reply_json(response, 404, "error", "no such class")
                      : reply_json(response, 429, "error", "too many unknown classes");
    }
    // A record whose answer was lost is answered as stored though its pack has gone since.
    if (!lesson_pack(classroom.lessons, posted.pack)) {
        return classroom.store.record_known(posted.id)
                   ? reply_json(response, 200, "stored", posted.id)
                   : reply_json(response, 404, "error", "no such pack");
    }
    // The fields are given by position and must follow the order of NewRecord. The bytes are moved
    // out of `posted`, but the id is copied, because the answers below still name it.
    NewRecord record{known->id,         posted.pack,  sheet_key(posted.sheet_path),
                     posted.sheet_name, posted.id,    std::move(posted.bytes),
                     posted.lesson,     now_seconds()};
    // The record's time of receipt also serves as the current time for the limit, so both rest on
    // one reading of the clock.
    switch (classroom.store.add_record(
        record, limit_for(posts_per_class, std::to_string(known->id)), record.received)) {
    case RecordOutcome::stored:
        return reply_json(response, 201, "stored", posted.id);
    // A record sent again counts as a success, with 200 in place of 201, so a page that missed the
    // first answer can stop sending it.
    case RecordOutcome::stored_before:
        return reply_json(response, 200, "stored", posted.id);
    case RecordOutcome::sheets_clash:
        return reply_json(response, 400, "error",
                          "the sheet's name is a folder of another sheet's, or the reverse");
    // The one outcome that leaves the switch; the others return. A new outcome needs its own
    // return, or it would be answered as too many records.
    case RecordOutcome::too_many:
        break;
    }
    // The sender is asked to wait ten seconds; the record was not stored and has to be posted
    // again.
    response.set_header("Retry-After", "10");
    reply_json(response, 429, "error", "too many records for this class; send again later");
}
} // namespace

void add_record_routes(Routes& routes, Classroom& classroom) {
    routes.post(R"(/api/v1/classes/([^/]+)/records)",
                [&classroom](const Request& request, Response& response) {
                    post_record(classroom, request, response);
                },
                largest_record_body);
    // Asks the database itself, so a server that runs but has lost its store answers 503.
    // StoreUnavailable is the one failure turned into that answer here; other exceptions pass on
    // to the caller.
    routes.get("/healthz", [&classroom](const Request&, Response& response) {
        try {
            classroom.store.check_answering();
            reply_text(response, 200, "ok");
        } catch (const StoreUnavailable&) {
            reply_text(response, 503, "the database is not answering");
        }
    });
}

} // namespace tovek::classroom
