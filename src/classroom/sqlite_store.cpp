/*
 * Keeps the classroom's teachers, classes, sessions, record sheets and rate limits in one SQLite
 * file behind the Store interface. Opening sets up the connection, brings the schema to the
 * current version and only then prepares the statements. The public methods take mutex_ first, as
 * they share one connection and one set of statements; writers then open a transaction, which
 * rolls back unless commit is reached. Queries are read under a Reading guard, which leaves the
 * statement ready for its next use. Private helpers take no lock and expect the caller to hold it.
 */
#include "classroom/sqlite_store.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/sheets_from_rows.hpp"
#include "classroom/sqlite_database.hpp"
#include "classroom/sqlite_migrations.hpp"

#include <sqlite3.h>

#include <chrono>
#include <mutex>
#include <system_error>
#include <thread>

namespace tovek::classroom {

namespace {

// A connection waits this long for another's write before the database counts as not answering.
constexpr int busy_wait_ms = 5000;
// The largest record, its row's pages and the write-ahead log's copies of them, twice over.
constexpr std::uintmax_t room_for_a_record = 256 * 1024;

// A class's records with their sheets, as `stored_record` reads them; a WHERE clause follows.
constexpr const char* record_rows =
    "SELECT r.record_id, s.pack, s.sheet_key, s.sheet_name, r.lesson, r.received, r.bytes "
    "FROM records r JOIN sheets s ON s.id = r.sheet_id ";

// A class's sheets that hold records, as `sheet_summary` reads them; a WHERE clause on the
// sheet and "GROUP BY s.id" follow.
constexpr const char* sheet_summaries =
    "SELECT s.pack, s.sheet_key, s.sheet_name, count(r.seq) FROM sheets s "
    "JOIN records r ON r.sheet_id = s.id ";

// A database just created has user_version 0, which apply_migrations takes as no script applied.
int64_t schema_version(SqliteDatabase& database) {
    SqliteStatement version(database, "PRAGMA user_version");
    version.step();
    return version.integer(0);
}

// Equal versions pass: with two scripts known, 0 to 2 are accepted and 3 is refused, since nothing
// here knows what the third changed.
void refuse_newer(int64_t at, const std::filesystem::path& file) {
    std::size_t known = sqlite_migrations().size();
    if (at > static_cast<int64_t>(known)) {
        throw ServeFailure(file.string() + " has schema " + std::to_string(at) +
                           ", newer than this tovek's " + std::to_string(known) +
                           ": run the tovek that wrote it");
    }
}

// A commit returns once the write-ahead log is on the disk; readers see one moment's data
// without holding off a writer. Two connections switching to it at once would each wait for
// the other, so SQLite answers one busy without waiting: that one asks again after a pause.
void write_ahead(SqliteDatabase& database, const std::filesystem::path& file) {
    SqliteStatement mode(database, "PRAGMA journal_mode = WAL");
    auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(busy_wait_ms);
    SqliteStatement::Step step = mode.step_or_busy();
    while (step == SqliteStatement::busy && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        step = mode.step_or_busy();
    }
    std::string got = step == SqliteStatement::row ? "journal mode " + mode.text(0) : "busy";
    if (got != "journal mode wal") {
        throw ServeFailure(file.string() + " cannot be written ahead (" + got + ")");
    }
    database.run_script("PRAGMA synchronous = FULL");
}

// The version is read within the transaction, so that of two first starts on one folder the
// second finds the schema the first made.
void apply_migrations(SqliteDatabase& database, const std::filesystem::path& file) {
    SqliteTransaction transaction(database);
    int64_t at = schema_version(database);
    refuse_newer(at, file);
    std::span<const char* const> migrations = sqlite_migrations();
    // Script N is at index N - 1: a database at version 1 of 2 starts at index 1 and runs the
    // second script alone, a new one runs both, and one at 2 runs none.
    for (std::size_t next = at; next < migrations.size(); ++next) {
        database.run_script(migrations[next]);
    }
    // A pragma takes no parameters; the number is ours, not a request's.
    database.run_script(("PRAGMA user_version = " + std::to_string(migrations.size())).c_str());
    // The scripts and the version number commit together; a failure between them rolls back to the
    // old schema with its old number.
    transaction.commit();
}

// The connection, set up and of the current schema before any statement is prepared on it. A
// database of a newer schema is refused before anything in it is changed.
struct MigratedDatabase : SqliteDatabase {
    explicit MigratedDatabase(const std::filesystem::path& file) : SqliteDatabase(file.string()) {
        wait_when_busy(busy_wait_ms);
        // SQLite sets this for each connection and ignores it inside a transaction, so it comes
        // before apply_migrations opens one.
        run_script("PRAGMA foreign_keys = ON");
        // Comes before write_ahead because the journal mode is stored in the file.
        // apply_migrations checks again under the write lock, as another process may have migrated
        // in between.
        refuse_newer(schema_version(*this), file);
        write_ahead(*this, file);
        apply_migrations(*this, file);
    }
};

class SqliteStore final : public Store {
  public:
    explicit SqliteStore(const std::filesystem::path& file)
        : folder_(file.parent_path()), database_(file) {}

    // A taken name conflicts and changes no row, so run gives 0 and the answer is false.
    bool add_teacher(const std::string& name, const std::string& password_hash) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        int added = insert_teacher_.bind(name).bind(password_hash).run();
        transaction.commit();
        return added == 1;
    }

    // The result is built from the current row before the Reading guard resets the statement, an
    // order the other readers here rely on too.
    std::optional<TeacherLogin> teacher_login(const std::string& name) override {
        std::lock_guard lock(mutex_);
        Reading reading(teacher_login_.bind(name));
        if (!teacher_login_.step()) {
            return std::nullopt;
        }
        return TeacherLogin{teacher_login_.integer(0), teacher_login_.text(1)};
    }

    // Changes the password and ends the teacher's sessions in one commit, so that no session from
    // before the change outlives it. An unknown name updates no row, and the early return rolls
    // back.
    bool reset_password(const std::string& name, const std::string& password_hash) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        if (set_password_.bind(password_hash).bind(name).run() != 1) {
            return false;
        }
        end_sessions_of_.bind(name).run();
        transaction.commit();
        return true;
    }

    // The write lock taken at the start holds through the checks and the insert, so no other
    // connection can add a class in between. When both name and code are taken, the name is
    // reported, as it is checked first. Names must differ within one teacher, codes in the whole
    // database.
    AddClassOutcome add_class(const std::string& name, const std::string& teacher_name,
                              const std::string& code) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        std::optional<int64_t> teacher = teacher_id(teacher_name);
        if (!teacher) {
            return AddClassOutcome::no_such_teacher;
        }
        if (exists(class_named_.bind(*teacher).bind(name))) {
            return AddClassOutcome::name_taken;
        }
        if (exists(class_coded_.bind(code))) {
            return AddClassOutcome::code_taken;
        }
        insert_class_.bind(code).bind(name).bind(*teacher).run();
        transaction.commit();
        return AddClassOutcome::added;
    }

    std::optional<ClassInfo> class_by_code(const std::string& code) override {
        std::lock_guard lock(mutex_);
        Reading reading(class_by_code_.bind(code));
        if (!class_by_code_.step()) {
            return std::nullopt;
        }
        return class_info(class_by_code_);
    }

    std::vector<ClassInfo> classes_of(int64_t teacher_id) override {
        std::lock_guard lock(mutex_);
        Reading reading(classes_of_.bind(teacher_id));
        std::vector<ClassInfo> classes;
        while (classes_of_.step()) {
            classes.push_back(class_info(classes_of_));
        }
        return classes;
    }

    void add_session(const std::string& token_hash, int64_t teacher_id, Seconds now) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        insert_session_.bind(token_hash).bind(teacher_id).bind(now).run();
        transaction.commit();
    }

    // Gives the teacher behind a session and keeps the session alive. With idle 3600 and last_seen
    // 1000, a call at 4600 still finds it and writes 4600; at 4601 the row is deleted and nothing
    // returned.
    std::optional<SessionInfo> session(const std::string& token_hash, Seconds now,
                                       Seconds idle) override {
        std::lock_guard lock(mutex_);
        SessionInfo found;
        Seconds last_seen = 0;
        {
            // The block ends the read before a write begins. In WAL mode an open read holds its
            // snapshot, and BEGIN IMMEDIATE would fail if another connection had written since.
            Reading reading(session_.bind(token_hash));
            if (!session_.step()) {
                return std::nullopt;
            }
            found = {session_.integer(0), session_.text(1)};
            last_seen = session_.integer(2);
        }
        if (now - last_seen > idle) {
            SqliteTransaction transaction(database_);
            end_session_.bind(token_hash).run();
            transaction.commit();
            return std::nullopt;
        }
        if (now - last_seen >= 60) { // a page a second need not write a second
            // Between writes last_seen lags by up to 59 seconds, so a session may end that much
            // sooner than idle after its last use.
            SqliteTransaction transaction(database_);
            touch_session_.bind(now).bind(token_hash).run();
            transaction.commit();
        }
        return found;
    }

    void end_session(const std::string& token_hash) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        end_session_.bind(token_hash).run();
        transaction.commit();
    }

    // Commits a record together with its sheet, its count against the posting limit and the
    // class's new generation. A record known before, or a clash, returns ahead of the count, so
    // sending the same record again uses up none of the limit.
    RecordOutcome add_record(const NewRecord& record, const Limit& posts, Seconds now) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        if (exists(record_known_.bind(record.record_id))) {
            return RecordOutcome::stored_before;
        }
        // A path cannot be both a file and a folder. With "A/B" stored, "A/B/C" clashes because
        // "A/B/" begins it, and so it does the other way round; "A/BC" does not, as the "/" is
        // part of the comparison.
        if (exists(sheets_clash_.bind(record.class_id).bind(record.pack).bind(record.sheet_key))) {
            return RecordOutcome::sheets_clash;
        }
        bool within = count(posts, now);
        if (within) {
            // For a sheet already there this changes nothing, and the sheet_name its first record
            // gave stays.
            insert_sheet_.bind(record.class_id)
                .bind(record.pack)
                .bind(record.sheet_key)
                .bind(record.sheet_name)
                .run();
            int64_t sheet = 0;
            {
                // Looked up rather than taken from the last insert, which may have added no sheet.
                // The row exists by now, so the answer of step is not checked.
                Reading reading(
                    sheet_id_.bind(record.class_id).bind(record.pack).bind(record.sheet_key));
                sheet_id_.step();
                sheet = sheet_id_.integer(0);
            }
            insert_record_.bind(record.record_id)
                .bind(sheet)
                .bind_blob(record.bytes)
                .bind(record.lesson)
                .bind(record.received)
                .run();
            next_generation_.bind(record.class_id).run();
        }
        // Commits past the limit too: the refused event stays counted, though no sheet or record
        // was written.
        transaction.commit();
        return within ? RecordOutcome::stored : RecordOutcome::too_many;
    }

    // Runs visit with mutex_ held, so visit must not call this store: the mutex is not recursive
    // and the call could hang.
    void for_each_sheet(const std::function<void(const SheetContents&)>& visit) override {
        std::lock_guard lock(mutex_);
        // One moment's sheets, whole, while posts go on being stored.
        SqliteTransaction transaction(database_, SqliteTransaction::reading);
        read_sheets(all_records_, visit);
        transaction.commit();
    }

    // Class, pack and key are unique together, so the lambda runs at most once. A sheet without
    // records has no rows here and gives nothing.
    std::optional<SheetContents> sheet_contents(int64_t class_id, const std::string& pack,
                                                const std::string& sheet_key) override {
        std::lock_guard lock(mutex_);
        std::optional<SheetContents> found;
        read_sheets(records_of_sheet_.bind(class_id).bind(pack).bind(sheet_key),
                    [&found](const SheetContents& sheet) { found = sheet; });
        return found;
    }

    std::vector<SheetSummary> sheets_of(int64_t class_id) override {
        std::lock_guard lock(mutex_);
        Reading reading(sheets_of_.bind(class_id));
        std::vector<SheetSummary> sheets;
        while (sheets_of_.step()) {
            sheets.push_back(sheet_summary(sheets_of_));
        }
        return sheets;
    }

    std::optional<SheetSummary> sheet_of(int64_t class_id, const std::string& pack,
                                         const std::string& sheet_key) override {
        std::lock_guard lock(mutex_);
        Reading reading(sheet_of_.bind(class_id).bind(pack).bind(sheet_key));
        if (!sheet_of_.step()) {
            return std::nullopt;
        }
        return sheet_summary(sheet_of_);
    }

    bool record_known(const std::string& record_id) override {
        std::lock_guard lock(mutex_);
        return exists(record_known_.bind(record_id));
    }

    std::vector<StoredRecord> records_of(int64_t class_id) override {
        std::lock_guard lock(mutex_);
        Reading reading(records_of_.bind(class_id));
        std::vector<StoredRecord> records;
        while (records_of_.step()) {
            records.push_back(stored_record(records_of_));
        }
        return records;
    }

    std::optional<StoredRecord> record_of(int64_t class_id, const std::string& record_id) override {
        std::lock_guard lock(mutex_);
        Reading reading(record_of_.bind(record_id).bind(class_id));
        if (!record_of_.step()) {
            return std::nullopt;
        }
        return stored_record(record_of_);
    }

    // Deletes the record only if it belongs to this class. Its sheet's row stays even after the
    // last record; the join in sheet_summaries then leaves that sheet out.
    bool delete_record(int64_t class_id, const std::string& record_id) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        // Must come before the delete, since the ID is selected from records. A wrong class or an
        // unknown ID selects nothing here and deletes nothing below.
        keep_deleted_id_.bind(record_id).bind(class_id).run();
        bool deleted = delete_record_.bind(record_id).bind(class_id).run() == 1;
        if (deleted) {
            next_generation_.bind(class_id).run();
        }
        transaction.commit();
        return deleted;
    }

    // Gives the number of records deleted, 0 for a sheet that does not exist or held none. The
    // generation moves only when records went.
    int64_t delete_sheet(int64_t class_id, const std::string& pack,
                         const std::string& sheet_key) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        keep_deleted_ids_of_sheet_.bind(class_id).bind(pack).bind(sheet_key).run();
        int deleted = delete_records_of_sheet_.bind(class_id).bind(pack).bind(sheet_key).run();
        // Comes last, since records refer to sheets and foreign keys are enforced: with records
        // still there, this would fail.
        delete_sheet_.bind(class_id).bind(pack).bind(sheet_key).run();
        if (deleted > 0) {
            next_generation_.bind(class_id).run();
        }
        transaction.commit();
        return deleted;
    }

    bool count_event(const Limit& limit, Seconds now) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        bool within = count(limit, now);
        transaction.commit();
        return within;
    }

    // Changes only a window still running, and never takes the count below 0. With a window of 60,
    // a row started at 100 is left alone from 160 on.
    void take_back_event(const Limit& limit, Seconds now) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        take_back_event_.bind(limit.key).bind(now - limit.window).run();
        transaction.commit();
    }

    // Asks whether one more event would fit, without counting it: with a limit of 5, four counted
    // events give true and five give false. Without a running window the answer is true.
    bool within_limit(const Limit& limit, Seconds now) override {
        std::lock_guard lock(mutex_);
        Reading reading(limit_events_.bind(limit.key).bind(now - limit.window));
        return !limit_events_.step() || limit_events_.integer(0) < limit.limit;
    }

    // Posts need a write, so a database that reads but cannot write is not answering: one that
    // another holds locked, that fails to write, or whose disk has no room for another record.
    // Asked briefly; the probe's row is written and taken away again in one commit.
    void check_answering() override {
        std::lock_guard lock(mutex_);
        std::error_code failed;
        // When space fails, available is the largest value and the comparison is false, so failed,
        // which that call sets, has to be tested after it.
        if (std::filesystem::space(folder_, failed).available < room_for_a_record || failed) {
            throw StoreUnavailable("no room on the disk of " + folder_.string());
        }
        // Set before the transaction, since BEGIN IMMEDIATE is where a lock held elsewhere is
        // waited for: 1000 ms here instead of 5000. On leaving, the probe ends first, then the
        // longer wait returns.
        BriefWait brief(database_);
        SqliteTransaction probe(database_);
        write_probe_.run();
        forget_probe_.run();
        probe.commit();
    }

    void tidy(Seconds now, Seconds idle) override {
        std::lock_guard lock(mutex_);
        SqliteTransaction transaction(database_);
        forget_sessions_.bind(now - idle).run();
        // A limit with a window longer than limit_window_kept, 86400 seconds, would lose its count
        // here while still running.
        forget_limits_.bind(now - limit_window_kept).run();
        transaction.commit();
    }

  private:
    // A statement whose rows are being read: reset however the reading ends.
    struct Reading {
        // Takes a statement already bound. The reset on leaving clears the parameters and lets the
        // next use bind from 1 again, even after an early return with rows unread.
        explicit Reading(SqliteStatement& statement) : statement(statement) {}
        ~Reading() { statement.reset(); }
        SqliteStatement& statement;
    };

    // A shorter wait for the lock while it lives.
    struct BriefWait {
        explicit BriefWait(SqliteDatabase& database) : database(database) {
            database.wait_when_busy(1000);
        }
        ~BriefWait() { database.wait_when_busy(busy_wait_ms); }
        SqliteDatabase& database;
    };

    // The longest window of any limit, and then some.
    static constexpr Seconds limit_window_kept = 24 * 60 * 60;

    static bool exists(SqliteStatement& statement) {
        Reading reading(statement);
        return statement.step();
    }

    // The sheets of the statement's rows, the statement reset however the reading ends.
    static void read_sheets(SqliteStatement& rows,
                            const std::function<void(const SheetContents&)>& visit) {
        // The statement must give each sheet's rows together, or visit_sheets would hand over one
        // sheet in several pieces.
        Reading reading(rows);
        visit_sheets(rows, visit);
    }

    // Columns in the order that class_by_code_ and classes_of_ select them: id, code, name,
    // teacher_id, generation. A change to one must be made in all three.
    static ClassInfo class_info(SqliteStatement& row) {
        return {row.integer(0), row.text(1), row.text(2), row.integer(3), row.integer(4)};
    }

    // Columns in the order of record_rows. The bytes are read with text, which goes by the
    // column's size and so keeps NULs.
    static StoredRecord stored_record(SqliteStatement& row) {
        return {row.text(0), row.text(1),    row.text(2), row.text(3),
                row.text(4), row.integer(5), row.text(6)};
    }

    static SheetSummary sheet_summary(SqliteStatement& row) {
        return {row.text(0), row.text(1), row.text(2), row.integer(3)};
    }

    // Shares teacher_login_ with the method teacher_login, so it must not be called while a row of
    // that statement is being read.
    std::optional<int64_t> teacher_id(const std::string& name) {
        Reading reading(teacher_login_.bind(name));
        if (!teacher_login_.step()) {
            return std::nullopt;
        }
        return teacher_login_.integer(0);
    }

    // Inside a transaction: counts one event, true while within the limit.
    bool count(const Limit& limit, Seconds now) {
        // A running window starts after now - window. With a window of 60 started at 100, an event
        // at 130 compares 100 with 70 and adds one; at 160 it compares 100 with 100 and starts
        // again at 160 with a count of 1.
        Reading reading(count_event_.bind(limit.key)
                            .bind(now)
                            .bind(now - limit.window)
                            .bind(now - limit.window)
                            .bind(now));
        // The one row returned holds the count with this event included: with a limit of 5, the
        // fifth event gives true and the sixth false.
        count_event_.step();
        return count_event_.integer(0) <= limit.limit;
    }

    std::filesystem::path folder_;
    // Guards the connection, opened without SQLite's own mutex, and the bindings and rows of the
    // statements below.
    std::mutex mutex_;
    // Declared before the statements, so that the schema is migrated before they are prepared, and
    // they are finalized before the connection closes.
    MigratedDatabase database_;
    SqliteStatement insert_teacher_{
        database_,
        "INSERT INTO teachers (name, password_hash) VALUES (?, ?) ON CONFLICT DO NOTHING"};
    SqliteStatement teacher_login_{database_,
                                   "SELECT id, password_hash FROM teachers WHERE name = ?"};
    SqliteStatement set_password_{database_,
                                  "UPDATE teachers SET password_hash = ? WHERE name = ?"};
    SqliteStatement end_sessions_of_{
        database_,
        "DELETE FROM sessions WHERE teacher_id = (SELECT id FROM teachers WHERE name = ?)"};
    SqliteStatement class_named_{database_,
                                 "SELECT 1 FROM classes WHERE teacher_id = ? AND name = ?"};
    SqliteStatement class_coded_{database_, "SELECT 1 FROM classes WHERE code = ?"};
    SqliteStatement insert_class_{database_,
                                  "INSERT INTO classes (code, name, teacher_id) VALUES (?, ?, ?)"};
    SqliteStatement class_by_code_{
        database_, "SELECT id, code, name, teacher_id, generation FROM classes WHERE code = ?"};
    SqliteStatement classes_of_{
        database_,
        "SELECT id, code, name, teacher_id, generation FROM classes WHERE teacher_id = ? "
        "ORDER BY name, id"};
    SqliteStatement insert_session_{
        database_, "INSERT INTO sessions (token_hash, teacher_id, last_seen) VALUES (?, ?, ?)"};
    SqliteStatement session_{database_,
                             "SELECT s.teacher_id, t.name, s.last_seen FROM sessions s JOIN "
                             "teachers t ON t.id = s.teacher_id WHERE s.token_hash = ?"};
    SqliteStatement touch_session_{database_,
                                   "UPDATE sessions SET last_seen = ? WHERE token_hash = ?"};
    SqliteStatement end_session_{database_, "DELETE FROM sessions WHERE token_hash = ?"};
    // ?1 is one parameter used twice, so it is bound once. A deleted record's ID counts as known,
    // which keeps add_record from storing it again.
    SqliteStatement record_known_{database_, "SELECT 1 FROM records WHERE record_id = ?1 UNION ALL "
                                             "SELECT 1 FROM deleted_records WHERE record_id = ?1"};
    SqliteStatement insert_sheet_{database_,
                                  "INSERT INTO sheets (class_id, pack, sheet_key, sheet_name) "
                                  "VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING"};
    SqliteStatement sheet_id_{
        database_, "SELECT id FROM sheets WHERE class_id = ? AND pack = ? AND sheet_key = ?"};
    // instr(a, b) = 1: b begins a.
    SqliteStatement sheets_clash_{
        database_, "SELECT 1 FROM sheets WHERE class_id = ?1 AND pack = ?2 AND "
                   "(instr(sheet_key, ?3 || '/') = 1 OR instr(?3, sheet_key || '/') = 1)"};
    SqliteStatement insert_record_{database_, "INSERT INTO records (record_id, sheet_id, bytes, "
                                              "lesson, received) VALUES (?, ?, ?, ?, ?)"};
    // s.id ahead of r.seq keeps each sheet's rows next to each other, as visit_sheets needs; r.seq
    // then orders the records within the sheet.
    SqliteStatement all_records_{
        database_, "SELECT s.id, c.code, s.pack, s.sheet_name, r.bytes FROM records r "
                   "JOIN sheets s ON s.id = r.sheet_id JOIN classes c ON c.id = s.class_id "
                   "ORDER BY c.code, s.pack, s.id, r.seq"};
    SqliteStatement records_of_sheet_{
        database_, "SELECT s.id, c.code, s.pack, s.sheet_name, r.bytes FROM records r "
                   "JOIN sheets s ON s.id = r.sheet_id JOIN classes c ON c.id = s.class_id "
                   "WHERE s.class_id = ? AND s.pack = ? AND s.sheet_key = ? ORDER BY r.seq"};
    SqliteStatement sheets_of_{database_,
                               (std::string(sheet_summaries) +
                                "WHERE s.class_id = ? GROUP BY s.id ORDER BY s.pack, s.sheet_key")
                                   .c_str()};
    // GROUP BY matters even for one sheet: without it, count would give a row for a sheet that
    // does not exist, and sheet_of could not answer with nothing.
    SqliteStatement sheet_of_{
        database_, (std::string(sheet_summaries) +
                    "WHERE s.class_id = ? AND s.pack = ? AND s.sheet_key = ? GROUP BY s.id")
                       .c_str()};
    SqliteStatement records_of_{
        database_, (std::string(record_rows) + "WHERE s.class_id = ? ORDER BY r.seq").c_str()};
    // Found by the record's ID, which is unique in the whole database.
    SqliteStatement record_of_{
        database_, (std::string(record_rows) + "WHERE r.record_id = ? AND s.class_id = ?").c_str()};
    SqliteStatement next_generation_{database_,
                                     "UPDATE classes SET generation = generation + 1 WHERE id = ?"};
    // A record of the class: its sheet is one of the class's.
    SqliteStatement keep_deleted_id_{
        database_, "INSERT INTO deleted_records (record_id) SELECT r.record_id FROM records r "
                   "JOIN sheets s ON s.id = r.sheet_id WHERE r.record_id = ? AND s.class_id = ?"};
    // Picks the record by the same ID and class as keep_deleted_id_. If the two differed, an ID
    // could be kept for a record still there, or lost for one deleted.
    SqliteStatement delete_record_{database_,
                                   "DELETE FROM records WHERE record_id = ? AND sheet_id IN "
                                   "(SELECT id FROM sheets WHERE class_id = ?)"};
    SqliteStatement keep_deleted_ids_of_sheet_{
        database_, "INSERT INTO deleted_records (record_id) SELECT r.record_id FROM records r "
                   "JOIN sheets s ON s.id = r.sheet_id "
                   "WHERE s.class_id = ? AND s.pack = ? AND s.sheet_key = ?"};
    SqliteStatement delete_records_of_sheet_{
        database_, "DELETE FROM records WHERE sheet_id IN (SELECT id FROM sheets "
                   "WHERE class_id = ? AND pack = ? AND sheet_key = ?)"};
    SqliteStatement delete_sheet_{
        database_, "DELETE FROM sheets WHERE class_id = ? AND pack = ? AND sheet_key = ?"};
    // A window past its time starts again at this event.
    SqliteStatement count_event_{
        database_, "INSERT INTO limits (key, window_start, events) VALUES (?, ?, 1) "
                   "ON CONFLICT (key) DO UPDATE SET "
                   "events = CASE WHEN window_start <= ? THEN 1 ELSE events + 1 END, "
                   "window_start = CASE WHEN window_start <= ? THEN ? ELSE window_start END "
                   "RETURNING events"};
    SqliteStatement take_back_event_{
        database_,
        "UPDATE limits SET events = events - 1 WHERE key = ? AND window_start > ? AND events > 0"};
    SqliteStatement limit_events_{database_,
                                  "SELECT events FROM limits WHERE key = ? AND window_start > ?"};
    // Uses the limits table, so no Limit may have the key "probe": its row would be replaced and
    // then deleted.
    SqliteStatement write_probe_{
        database_,
        "INSERT OR REPLACE INTO limits (key, window_start, events) VALUES ('probe', 0, 0)"};
    SqliteStatement forget_probe_{database_, "DELETE FROM limits WHERE key = 'probe'"};
    SqliteStatement forget_sessions_{database_, "DELETE FROM sessions WHERE last_seen < ?"};
    SqliteStatement forget_limits_{database_, "DELETE FROM limits WHERE window_start < ?"};
};

} // namespace

std::filesystem::path sqlite_store_file(const std::filesystem::path& folder) {
    return folder / "classroom.sqlite3";
}

std::unique_ptr<Store> open_sqlite_store(const std::filesystem::path& folder) {
    std::error_code failed;
    bool made = std::filesystem::create_directories(folder, failed);
    if (failed) {
        throw ServeFailure("cannot make the data folder " + folder.string() + ": " +
                           failed.message());
    }
    // The teachers' password hashes are in it: for the server's user alone. A folder that was
    // there keeps the mode its owner gave it.
    if (made) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, failed);
    }
    try {
        return std::make_unique<SqliteStore>(sqlite_store_file(folder));
    } catch (const StoreUnavailable& problem) {
        // An SQLite failure while opening becomes a ServeFailure, the type that refuse_newer and
        // write_ahead throw themselves.
        throw ServeFailure(problem.what());
    }
}

} // namespace tovek::classroom
