#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovek::classroom {

// Times are seconds since the epoch, given by the caller, so that expiry can be tested.
using Seconds = int64_t;

struct TeacherLogin {
    int64_t teacher_id = 0;
    std::string password_hash;
};

struct ClassInfo {
    int64_t id = 0;
    std::string code;
    std::string name;
    int64_t teacher_id = 0;
    // Changes whenever a record of the class is stored or deleted: a teacher's page that saw
    // this generation needs nothing new.
    int64_t generation = 0;
};

enum class AddClassOutcome { added, name_taken, code_taken, no_such_teacher };

struct SessionInfo {
    int64_t teacher_id = 0;
    std::string teacher_name;
};

// At most `limit` events under `key` in a window of `window` seconds.
struct Limit {
    std::string key;
    int64_t limit = 0;
    Seconds window = 0;
};

struct NewRecord {
    int64_t class_id = 0;
    std::string pack;
    std::string sheet_key;  // the sheet's name as compared: its folders and file, "/" between
    std::string sheet_name; // as the lesson gave it; the first one received is kept
    std::string record_id;  // unique in the whole database
    std::string bytes;
    std::string lesson;
    Seconds received = 0;
};

// `sheets_clash`: the sheet's path is a folder of another sheet's of the class and pack, or
// another's is a folder of its: no run in one shared folder could have written both.
enum class RecordOutcome { stored, stored_before, sheets_clash, too_many };

// One record sheet with its records in the order they were received.
struct SheetContents {
    std::string class_code;
    std::string pack;
    std::string sheet_name;
    std::string bytes;
};

struct SheetSummary {
    std::string pack;
    std::string sheet_key;
    std::string sheet_name;
    int64_t records = 0;
};

// One record of a class as stored, with its sheet.
struct StoredRecord {
    std::string record_id;
    std::string pack;
    std::string sheet_key;
    std::string sheet_name;
    std::string lesson;
    Seconds received = 0;
    std::string bytes;
};

// Everything the server keeps. Every call is one transaction: done whole and durable when it
// returns, or not at all, and then StoreUnavailable is thrown. Safe to call from any thread.
class Store {
  public:
    virtual ~Store() = default;

    // False when the name is taken.
    virtual bool add_teacher(const std::string& name, const std::string& password_hash) = 0;
    virtual std::optional<TeacherLogin> teacher_login(const std::string& name) = 0;
    // Sets a new password and ends every session of the teacher; false for an unknown name.
    virtual bool reset_password(const std::string& name, const std::string& password_hash) = 0;

    virtual AddClassOutcome add_class(const std::string& name, const std::string& teacher_name,
                                      const std::string& code) = 0;
    virtual std::optional<ClassInfo> class_by_code(const std::string& code) = 0;
    virtual std::vector<ClassInfo> classes_of(int64_t teacher_id) = 0;

    // Sessions are kept by a hash of their token; one idle longer than `idle` is over.
    virtual void add_session(const std::string& token_hash, int64_t teacher_id, Seconds now) = 0;
    virtual std::optional<SessionInfo> session(const std::string& token_hash, Seconds now,
                                               Seconds idle) = 0;
    virtual void end_session(const std::string& token_hash) = 0;

    // Stores the record unless its ID was stored before, its sheet clashes with another, or the
    // posts under `posts` are over their limit. A post is counted under `posts` unless its ID
    // was stored before or its sheet clashes.
    virtual RecordOutcome add_record(const NewRecord& record, const Limit& posts, Seconds now) = 0;
    // Whether a record of this ID was stored, deleted since or not.
    virtual bool record_known(const std::string& record_id) = 0;
    // The sheets of one moment, by class code and pack, and within those in the order each
    // sheet was first received; records go on being stored meanwhile.
    virtual void for_each_sheet(const std::function<void(const SheetContents&)>& visit) = 0;
    // One sheet of a class, its bytes as `for_each_sheet` gives them; nothing when it holds no
    // records.
    virtual std::optional<SheetContents> sheet_contents(int64_t class_id, const std::string& pack,
                                                        const std::string& sheet_key) = 0;
    // The class's sheets that hold records, by pack and sheet key.
    virtual std::vector<SheetSummary> sheets_of(int64_t class_id) = 0;
    // The class's sheet of this pack and key, as `sheets_of` gives it; nothing when the class
    // has none that holds records.
    virtual std::optional<SheetSummary> sheet_of(int64_t class_id, const std::string& pack,
                                                 const std::string& sheet_key) = 0;
    // Every record of the class, in the order received.
    virtual std::vector<StoredRecord> records_of(int64_t class_id) = 0;
    // The class's record of this ID; nothing when the class holds none of it (another class's,
    // deleted, or never stored).
    virtual std::optional<StoredRecord> record_of(int64_t class_id,
                                                  const std::string& record_id) = 0;
    // A deleted record's ID stays known, so that a page sending it again (its answer lost) is
    // told it was stored before and nothing comes back. False when the class has no such record.
    virtual bool delete_record(int64_t class_id, const std::string& record_id) = 0;
    // Deletes the sheet with its records, their IDs kept as `delete_record` keeps them; the
    // next record to it begins it anew. The number of records deleted.
    virtual int64_t delete_sheet(int64_t class_id, const std::string& pack,
                                 const std::string& sheet_key) = 0;

    // Counts one event under the limit's key; true while the count is within the limit.
    virtual bool count_event(const Limit& limit, Seconds now) = 0;
    // Takes back one event counted under the limit's key in its window (one that proved to be
    // no guess).
    virtual void take_back_event(const Limit& limit, Seconds now) = 0;
    // Whether the limit's key is within its limit, counting nothing.
    virtual bool within_limit(const Limit& limit, Seconds now) = 0;

    // Throws StoreUnavailable unless the database answers and could take a write now.
    virtual void check_answering() = 0;
    // Forgets sessions idle longer than `idle` and windows of limits long past.
    virtual void tidy(Seconds now, Seconds idle) = 0;
};

} // namespace tovek::classroom
