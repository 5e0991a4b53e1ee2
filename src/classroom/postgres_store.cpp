/*
 * Keeps teachers, classes, sessions, sheets, records and event limits in PostgreSQL. Each store
 * call hands a lambda to the pool, which runs it in one transaction and may run it again from its
 * start, so results are built inside the lambda. Small readers turn rows into structs by column
 * position, so a SELECT list and its reader must change together. Changes to a class's records
 * first lock the class's row, and raise its generation in the same transaction. Opening brings the
 * schema up to date on a connection of its own before the pool is made.
 */
#include "classroom/postgres_store.hpp"

#include "classroom/postgres_migrations.hpp"
#include "classroom/postgres_pool.hpp"
#include "classroom/postgres_urls.hpp"
#include "classroom/sheets_from_rows.hpp"

namespace tovek::classroom {

namespace {

using Connection = PostgresConnection;
using Query = PostgresQuery;

// The longest window of any limit, and then some.
constexpr Seconds limit_window_kept = 24 * 60 * 60;

bool exists(Connection& connection, const Query& query) {
    return connection.run(query).rows() > 0;
}

// Deleted records count as known too, so a record once deleted is not stored again when it is
// posted again. The one bound value serves both halves, and a row from either is enough for
// `exists`.
Query known_record(const std::string& record_id) {
    return Query("SELECT 1 FROM records WHERE record_id = $1 UNION ALL "
                 "SELECT 1 FROM deleted_records WHERE record_id = $1")
        .bind(record_id);
}

// The columns must come as id, code, name, teacher_id, generation, the order both class queries
// select them in.
ClassInfo class_info(const PostgresResult& rows, int row) {
    return {rows.integer(row, 0), rows.text(row, 1), rows.text(row, 2), rows.integer(row, 3),
            rows.integer(row, 4)};
}

// Counts one event under the limit inside a transaction; true while within it. A window past
// its time starts again at this event.
bool count(Connection& connection, const Limit& limit, Seconds now) {
    // With a window of 60 and now at 1000, $3 is 940: a row started at 940 restarts with one event
    // at 1000, while one started at 941 goes from 4 events to 5. Both CASEs read the row as it was
    // before the update, so their order does not matter.
    PostgresResult events = connection.run(
        Query("INSERT INTO limits AS l (key, window_start, events) VALUES ($1, $2, 1) "
              "ON CONFLICT (key) DO UPDATE SET "
              "events = CASE WHEN l.window_start <= $3 THEN 1 ELSE l.events + 1 END, "
              "window_start = CASE WHEN l.window_start <= $3 THEN $2 ELSE l.window_start END "
              "RETURNING events")
            .bind(limit.key)
            .bind(now)
            .bind(now - limit.window));
    // The event just counted is included: with a limit of 5 the fifth passes and the sixth does
    // not. Refused events are counted as well, but they leave the window's start alone, so they do
    // not prolong it.
    return events.integer(0, 0) <= limit.limit;
}

// The records of one class change one transaction at a time: a post or a delete waits here
// for another's to the same class, rather than both going ahead and one being run again.
void lock_class(Connection& connection, int64_t class_id) {
    // The row lock lasts until the transaction ends, so it also covers the statements that follow.
    // A class that does not exist gives no row, and then nothing is locked.
    connection.run(Query("SELECT 1 FROM classes WHERE id = $1 FOR UPDATE").bind(class_id));
}

// Callers hold the class's lock already and call this only when records were added or removed.
// Being in the same transaction, the new number and the changed records become visible together.
void next_generation(Connection& connection, int64_t class_id) {
    connection.run(
        Query("UPDATE classes SET generation = generation + 1 WHERE id = $1").bind(class_id));
}

// A statement's rows one after another, as the sheets are read from them.
struct RowByRow {
    // Only a reference, so the result must outlive the reader.
    const PostgresResult& result;
    // One before the first row: `step` must be called, and return true, before a column is read.
    int row = -1;
    bool step() { return ++row < result.rows(); }
    int64_t integer(int column) const { return result.integer(row, column); }
    std::string text(int column) const { return result.text(row, column); }
};

// The sheets of a statement's rows.
void read_sheets(const PostgresResult& rows,
                 const std::function<void(const SheetContents&)>& visit) {
    RowByRow reader{rows};
    visit_sheets(reader, visit);
}

// A class's records with their sheets, as `stored_record` reads them; a WHERE clause follows.
constexpr const char* record_rows =
    "SELECT r.record_id, s.pack, s.sheet_key, s.sheet_name, r.lesson, r.received, r.bytes "
    "FROM records r JOIN sheets s ON s.id = r.sheet_id ";

// Reads the seven columns of `record_rows` by position; only the sixth, `received`, is an integer.
StoredRecord stored_record(const PostgresResult& rows, int row) {
    return {rows.text(row, 0), rows.text(row, 1),    rows.text(row, 2), rows.text(row, 3),
            rows.text(row, 4), rows.integer(row, 5), rows.text(row, 6)};
}

// A class's sheets that hold records, as `sheet_summary` reads them; a WHERE clause on the
// sheet and "GROUP BY s.id" follow.
constexpr const char* sheet_summaries =
    "SELECT s.pack, s.sheet_key, s.sheet_name, count(r.seq) FROM sheets s "
    "JOIN records r ON r.sheet_id = s.id ";

SheetSummary sheet_summary(const PostgresResult& rows, int row) {
    return {rows.text(row, 0), rows.text(row, 1), rows.text(row, 2), rows.integer(row, 3)};
}

// Columns in the order `visit_sheets` takes them. The inner joins give no row for a sheet without
// records, so such a sheet is never visited. The trailing space lets a WHERE or ORDER BY be
// appended directly.
constexpr const char* sheet_rows =
    "SELECT s.id, c.code, s.pack, s.sheet_name, r.bytes FROM records r "
    "JOIN sheets s ON s.id = r.sheet_id "
    "JOIN classes c ON c.id = s.class_id ";

// Holds no state but the pool, so calls share nothing else in memory. The pool keeps what a lambda
// returns in a variable, which cannot be void; that is why lambdas with nothing to report return
// true.
class PostgresStore final : public Store {
    // Each call is one transaction of its own.
    template <class Work> auto writing(Work work) {
        return pool_.transaction(PostgresPool::writing, work);
    }
    template <class Work> auto in_line(Work work) {
        return pool_.transaction(PostgresPool::in_line, work);
    }
    template <class Work> auto reading(Work work) {
        return pool_.transaction(PostgresPool::reading, work);
    }

  public:
    PostgresStore(const std::string& url, int pool_size) : pool_(url, pool_size) {}

    bool add_teacher(const std::string& name, const std::string& password_hash) override {
        return writing([&](Connection& db) {
            // A name already taken inserts nothing, so no row is changed and the answer is false
            // instead of a failure.
            return db.run(Query("INSERT INTO teachers (name, password_hash) VALUES ($1, $2) "
                                "ON CONFLICT DO NOTHING")
                              .bind(name)
                              .bind(password_hash))
                       .changed() == 1;
        });
    }

    std::optional<TeacherLogin> teacher_login(const std::string& name) override {
        return reading([&](Connection& db) -> std::optional<TeacherLogin> {
            PostgresResult found =
                db.run(Query("SELECT id, password_hash FROM teachers WHERE name = $1").bind(name));
            if (found.rows() == 0) {
                return std::nullopt;
            }
            return TeacherLogin{found.integer(0, 0), found.text(0, 1)};
        });
    }

    bool reset_password(const std::string& name, const std::string& password_hash) override {
        return writing([&](Connection& db) {
            if (db.run(Query("UPDATE teachers SET password_hash = $1 WHERE name = $2")
                           .bind(password_hash)
                           .bind(name))
                    .changed() != 1) {
                return false;
            }
            // In the same transaction as the new hash, so that no session opened under the old
            // password outlasts the change.
            db.run(Query("DELETE FROM sessions WHERE teacher_id = "
                         "(SELECT id FROM teachers WHERE name = $1)")
                       .bind(name));
            return true;
        });
    }

    AddClassOutcome add_class(const std::string& name, const std::string& teacher_name,
                              const std::string& code) override {
        // The checks and the insert share one serializable transaction, so a class added by
        // another server in between cannot slip past the checks.
        return writing([&](Connection& db) {
            PostgresResult teacher =
                db.run(Query("SELECT id FROM teachers WHERE name = $1").bind(teacher_name));
            if (teacher.rows() == 0) {
                return AddClassOutcome::no_such_teacher;
            }
            int64_t teacher_id = teacher.integer(0, 0);
            // A class name need only be unique among one teacher's classes, while the code below
            // must be unique among all classes.
            if (exists(db, Query("SELECT 1 FROM classes WHERE teacher_id = $1 AND name = $2")
                               .bind(teacher_id)
                               .bind(name))) {
                return AddClassOutcome::name_taken;
            }
            if (exists(db, Query("SELECT 1 FROM classes WHERE code = $1").bind(code))) {
                return AddClassOutcome::code_taken;
            }
            db.run(Query("INSERT INTO classes (code, name, teacher_id) VALUES ($1, $2, $3)")
                       .bind(code)
                       .bind(name)
                       .bind(teacher_id));
            return AddClassOutcome::added;
        });
    }

    std::optional<ClassInfo> class_by_code(const std::string& code) override {
        return reading([&](Connection& db) -> std::optional<ClassInfo> {
            PostgresResult found = db.run(Query("SELECT id, code, name, teacher_id, generation "
                                                "FROM classes WHERE code = $1")
                                              .bind(code));
            if (found.rows() == 0) {
                return std::nullopt;
            }
            return class_info(found, 0);
        });
    }

    std::vector<ClassInfo> classes_of(int64_t teacher_id) override {
        return reading([&](Connection& db) {
            PostgresResult found = db.run(Query("SELECT id, code, name, teacher_id, generation "
                                                "FROM classes WHERE teacher_id = $1 "
                                                "ORDER BY name, id")
                                              .bind(teacher_id));
            std::vector<ClassInfo> classes;
            for (int row = 0; row < found.rows(); ++row) {
                classes.push_back(class_info(found, row));
            }
            return classes;
        });
    }

    void add_session(const std::string& token_hash, int64_t teacher_id, Seconds now) override {
        writing([&](Connection& db) {
            db.run(Query("INSERT INTO sessions (token_hash, teacher_id, last_seen) "
                         "VALUES ($1, $2, $3)")
                       .bind(token_hash)
                       .bind(teacher_id)
                       .bind(now));
            return true;
        });
    }

    std::optional<SessionInfo> session(const std::string& token_hash, Seconds now,
                                       Seconds idle) override {
        // A writing transaction although it mostly looks up, since it may delete the session or
        // move its `last_seen`.
        return writing([&](Connection& db) -> std::optional<SessionInfo> {
            PostgresResult found =
                db.run(Query("SELECT s.teacher_id, t.name, s.last_seen FROM sessions s "
                             "JOIN teachers t ON t.id = s.teacher_id WHERE s.token_hash = $1")
                           .bind(token_hash));
            if (found.rows() == 0) {
                return std::nullopt;
            }
            Seconds last_seen = found.integer(0, 2);
            // Exactly `idle` seconds still counts as alive: with idle at 3600 and last_seen at
            // 1000, the session works at 4600 and is deleted at 4601.
            if (now - last_seen > idle) {
                db.run(Query("DELETE FROM sessions WHERE token_hash = $1").bind(token_hash));
                return std::nullopt;
            }
            // The stored time may therefore lag the real last use by up to 59 seconds. A session
            // stored at 1000 and used at 1059 is not rewritten, so it still ends by the time 1000.
            if (now - last_seen >= 60) { // a page a second need not write a second
                db.run(Query("UPDATE sessions SET last_seen = $1 WHERE token_hash = $2")
                           .bind(now)
                           .bind(token_hash));
            }
            return SessionInfo{found.integer(0, 0), found.text(0, 1)};
        });
    }

    void end_session(const std::string& token_hash) override {
        writing([&](Connection& db) {
            db.run(Query("DELETE FROM sessions WHERE token_hash = $1").bind(token_hash));
            return true;
        });
    }

    // Posts to one class wait in line for its lock, and then see every record stored before.
    // One record given to two classes at once: the second meets the first's key, and run
    // again it finds the record stored before.
    RecordOutcome add_record(const NewRecord& record, const Limit& posts, Seconds now) override {
        return in_line([&](Connection& db) {
            // This must come first: under READ COMMITTED the checks below are new statements, so
            // after the wait they see what the previous holder of the lock committed.
            lock_class(db, record.class_id);
            if (exists(db, known_record(record.record_id))) {
                return RecordOutcome::stored_before;
            }
            // Refuses a key that lies above or below an existing one as a path: "a" clashes with
            // "a/b", but not with "ab" or with "a" itself. A sheet whose records were all deleted
            // one by one still has its row, and still clashes.
            if (exists(db, Query("SELECT 1 FROM sheets WHERE class_id = $1 AND pack = $2 AND "
                                 "(starts_with(sheet_key, $3 || '/') OR "
                                 "starts_with($3, sheet_key || '/'))")
                               .bind(record.class_id)
                               .bind(record.pack)
                               .bind(record.sheet_key))) {
                return RecordOutcome::sheets_clash;
            }
            // Counted only after the checks above, so a repeated or clashing post uses up none of
            // the limit. Returning here still commits, so the refused post stays counted.
            if (!count(db, posts, now)) {
                return RecordOutcome::too_many;
            }
            // The sheet is made by its first record. A later record finds it there and changes
            // nothing, so the sheet keeps the name it was first given.
            db.run(Query("INSERT INTO sheets (class_id, pack, sheet_key, sheet_name) "
                         "VALUES ($1, $2, $3, $4) ON CONFLICT DO NOTHING")
                       .bind(record.class_id)
                       .bind(record.pack)
                       .bind(record.sheet_key)
                       .bind(record.sheet_name));
            // The sheet's id is looked up by its key, which works alike for a sheet just made and
            // one made earlier.
            db.run(Query("INSERT INTO records (record_id, sheet_id, bytes, lesson, received) "
                         "SELECT $1, id, $5, $6, $7 FROM sheets "
                         "WHERE class_id = $2 AND pack = $3 AND sheet_key = $4")
                       .bind(record.record_id)
                       .bind(record.class_id)
                       .bind(record.pack)
                       .bind(record.sheet_key)
                       .bind_bytes(record.bytes)
                       .bind(record.lesson)
                       .bind(record.received));
            next_generation(db, record.class_id);
            return RecordOutcome::stored;
        });
    }

    void for_each_sheet(const std::function<void(const SheetContents&)>& visit) override {
        reading([&](Connection& db) {
            // The order keeps the rows of one sheet together, its records in `seq` order. `visit`
            // runs inside the transaction, so a visitor that calls the store needs a second
            // connection from the pool.
            read_sheets(
                db.run((std::string(sheet_rows) + "ORDER BY c.code, s.pack, s.id, r.seq").c_str()),
                visit);
            return true;
        });
    }

    std::optional<SheetContents> sheet_contents(int64_t class_id, const std::string& pack,
                                                const std::string& sheet_key) override {
        std::string sql = std::string(sheet_rows) +
                          "WHERE s.class_id = $1 AND s.pack = $2 AND s.sheet_key = $3 "
                          "ORDER BY r.seq";
        return reading([&](Connection& db) {
            // Declared inside the lambda so that a rerun starts empty. It stays empty when the
            // sheet is missing or holds no records.
            std::optional<SheetContents> found;
            read_sheets(db.run(Query(sql.c_str()).bind(class_id).bind(pack).bind(sheet_key)),
                        [&found](const SheetContents& sheet) { found = sheet; });
            return found;
        });
    }

    std::vector<SheetSummary> sheets_of(int64_t class_id) override {
        std::string sql = std::string(sheet_summaries) +
                          "WHERE s.class_id = $1 GROUP BY s.id ORDER BY s.pack, s.sheet_key";
        return reading([&](Connection& db) {
            PostgresResult found = db.run(Query(sql.c_str()).bind(class_id));
            std::vector<SheetSummary> sheets;
            for (int row = 0; row < found.rows(); ++row) {
                sheets.push_back(sheet_summary(found, row));
            }
            return sheets;
        });
    }

    std::optional<SheetSummary> sheet_of(int64_t class_id, const std::string& pack,
                                         const std::string& sheet_key) override {
        // With GROUP BY, a sheet that is missing or has no records gives no row at all, where a
        // bare count would give one row of zero; the empty check below relies on this.
        std::string sql = std::string(sheet_summaries) +
                          "WHERE s.class_id = $1 AND s.pack = $2 AND s.sheet_key = $3 "
                          "GROUP BY s.id";
        return reading([&](Connection& db) -> std::optional<SheetSummary> {
            PostgresResult found =
                db.run(Query(sql.c_str()).bind(class_id).bind(pack).bind(sheet_key));
            if (found.rows() == 0) {
                return std::nullopt;
            }
            return sheet_summary(found, 0);
        });
    }

    bool record_known(const std::string& record_id) override {
        return reading([&](Connection& db) { return exists(db, known_record(record_id)); });
    }

    std::vector<StoredRecord> records_of(int64_t class_id) override {
        std::string sql = std::string(record_rows) + "WHERE s.class_id = $1 ORDER BY r.seq";
        return reading([&](Connection& db) {
            PostgresResult found = db.run(Query(sql.c_str()).bind(class_id));
            std::vector<StoredRecord> records;
            for (int row = 0; row < found.rows(); ++row) {
                records.push_back(stored_record(found, row));
            }
            return records;
        });
    }

    // Found by the record's ID, which is unique in the whole database.
    std::optional<StoredRecord> record_of(int64_t class_id, const std::string& record_id) override {
        // The class is part of the condition, so a record of another class is reported as not
        // found.
        std::string sql = std::string(record_rows) + "WHERE r.record_id = $1 AND s.class_id = $2";
        return reading([&](Connection& db) -> std::optional<StoredRecord> {
            PostgresResult found = db.run(Query(sql.c_str()).bind(record_id).bind(class_id));
            if (found.rows() == 0) {
                return std::nullopt;
            }
            return stored_record(found, 0);
        });
    }

    // A record of the class: its sheet is one of the class's.
    bool delete_record(int64_t class_id, const std::string& record_id) override {
        return writing([&](Connection& db) {
            lock_class(db, class_id);
            // One statement moves the ID from `records` to `deleted_records`, so it is never in
            // neither. The count of changed rows is that of the outer INSERT, which equals the
            // records deleted. The sheet's own row stays.
            PostgresResult deleted = db.run(
                Query("WITH gone AS (DELETE FROM records WHERE record_id = $1 AND sheet_id IN "
                      "(SELECT id FROM sheets WHERE class_id = $2) RETURNING record_id) "
                      "INSERT INTO deleted_records (record_id) SELECT record_id FROM gone")
                    .bind(record_id)
                    .bind(class_id));
            // No such record in this class: the generation stays as it was.
            if (deleted.changed() == 0) {
                return false;
            }
            next_generation(db, class_id);
            return true;
        });
    }

    int64_t delete_sheet(int64_t class_id, const std::string& pack,
                         const std::string& sheet_key) override {
        return writing([&](Connection& db) {
            lock_class(db, class_id);
            // Works as in `delete_record`, for all the sheet's records at once; `changed()` gives
            // how many there were.
            PostgresResult deleted = db.run(
                Query("WITH sheet AS (SELECT id FROM sheets "
                      "WHERE class_id = $1 AND pack = $2 AND sheet_key = $3), "
                      "gone AS (DELETE FROM records WHERE sheet_id IN (SELECT id FROM sheet) "
                      "RETURNING record_id) "
                      "INSERT INTO deleted_records (record_id) SELECT record_id FROM gone")
                    .bind(class_id)
                    .bind(pack)
                    .bind(sheet_key));
            // Done after the records that refer to the sheet are gone. It also removes a sheet
            // without records, which frees its key for the clash check in `add_record`.
            db.run(Query("DELETE FROM sheets WHERE class_id = $1 AND pack = $2 AND sheet_key = $3")
                       .bind(class_id)
                       .bind(pack)
                       .bind(sheet_key));
            if (deleted.changed() > 0) {
                next_generation(db, class_id);
            }
            // Zero means either that there was no such sheet or that it held no records.
            return deleted.changed();
        });
    }

    // One statement each, which PostgreSQL does whole for one key at a time.
    bool count_event(const Limit& limit, Seconds now) override {
        return in_line([&](Connection& db) { return count(db, limit, now); });
    }

    void take_back_event(const Limit& limit, Seconds now) override {
        in_line([&](Connection& db) {
            // Only a window still running is lowered, by the same boundary as in `count`, and
            // never below zero. An event whose window has passed needs no taking back.
            db.run(Query("UPDATE limits SET events = events - 1 "
                         "WHERE key = $1 AND window_start > $2 AND events > 0")
                       .bind(limit.key)
                       .bind(now - limit.window));
            return true;
        });
    }

    bool within_limit(const Limit& limit, Seconds now) override {
        return reading([&](Connection& db) {
            PostgresResult events =
                db.run(Query("SELECT events FROM limits WHERE key = $1 AND window_start > $2")
                           .bind(limit.key)
                           .bind(now - limit.window));
            // Asks whether one more event would fit, without counting it, hence less than the
            // limit where `count` allows equal. No row means nothing was counted in a window still
            // running.
            return events.rows() == 0 || events.integer(0, 0) < limit.limit;
        });
    }

    // Posts need a write: a server in recovery (a standby) takes none.
    void check_answering() override {
        bool writable = reading([](Connection& db) {
            // PostgreSQL has no direct cast from boolean to bigint, so it goes through int.
            return db.run("SELECT (NOT pg_is_in_recovery())::int::bigint").integer(0, 0) == 1;
        });
        if (!writable) {
            throw StoreUnavailable("the database takes no writes (it is in recovery)");
        }
    }

    void tidy(Seconds now, Seconds idle) override {
        writing([&](Connection& db) {
            db.run(Query("DELETE FROM sessions WHERE last_seen < $1").bind(now - idle));
            // A limit without a row starts afresh at its next event, so a row may go only once its
            // window is surely over; `limit_window_kept` must stay at least as long as the longest
            // window.
            db.run(
                Query("DELETE FROM limits WHERE window_start < $1").bind(now - limit_window_kept));
            return true;
        });
    }

  private:
    PostgresPool pool_;
};

} // namespace

std::unique_ptr<Store> open_postgres_store(const std::string& url, int pool_size) {
    // Made before anything connects, so an invalid URL is refused here and the failure below has a
    // name to show.
    std::string shown = shown_postgres_url(url);
    try {
        // Used for the migration only and closed before the store is made; the pool opens its own
        // connections as calls need them.
        PostgresConnection first(url);
        migrate_postgres(first, shown);
    } catch (const StoreUnavailable& problem) {
        throw ServeFailure(shown + ": " + problem.what());
    }
    return std::make_unique<PostgresStore>(url, pool_size);
}

} // namespace tovek::classroom
