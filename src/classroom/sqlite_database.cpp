/*
 * Wraps an SQLite connection, its prepared statements and its transactions in objects that free
 * what they hold. Parameters are bound in order, rows are read with step and the column readers,
 * and reset readies a statement for another round. Statements and transactions keep a reference to
 * their database, so it must outlive them. Once the connection is open, errors leave through
 * SqliteDatabase::fail, which must run before another SQLite call replaces the connection's last
 * message.
 */
#include "classroom/sqlite_database.hpp"

#include "classroom/classroom_errors.hpp"

#include <sqlite3.h>

namespace tovek::classroom {

SqliteDatabase::SqliteDatabase(const std::string& file) {
    // With NOMUTEX, SQLite does not lock the connection itself, so callers must keep it to one
    // thread at a time.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &database_, flags, nullptr) != SQLITE_OK) {
        // SQLite usually gives a handle even when opening fails. The message is copied and the
        // handle closed here, since the destructor does not run after this throw.
        std::string problem = database_ ? sqlite3_errmsg(database_) : "out of memory";
        sqlite3_close(database_);
        throw StoreUnavailable("cannot open " + file + ": " + problem);
    }
    sqlite3_extended_result_codes(database_, 1);
}

SqliteDatabase::~SqliteDatabase() {
    sqlite3_close(database_);
}

void SqliteDatabase::run_script(const char* sql) {
    if (sqlite3_exec(database_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail("running a script");
    }
}

void SqliteDatabase::wait_when_busy(int milliseconds) {
    sqlite3_busy_timeout(database_, milliseconds);
}

void SqliteDatabase::fail(const char* doing) {
    throw StoreUnavailable(std::string("the database failed ") + doing + ": " +
                           sqlite3_errmsg(database_));
}

SqliteStatement::SqliteStatement(SqliteDatabase& database, const char* sql) : database_(database) {
    if (sqlite3_prepare_v3(database.handle(), sql, -1, SQLITE_PREPARE_PERSISTENT, &statement_,
                           nullptr) != SQLITE_OK) {
        database.fail("preparing a statement");
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

SqliteStatement& SqliteStatement::bind(int64_t value) {
    if (sqlite3_bind_int64(statement_, ++bound_, value) != SQLITE_OK) {
        database_.fail("binding a number");
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind(std::string_view text) {
    if (sqlite3_bind_text64(statement_, ++bound_, text.data(), text.size(), SQLITE_TRANSIENT,
                            SQLITE_UTF8) != SQLITE_OK) {
        database_.fail("binding a text");
    }
    return *this;
}

SqliteStatement& SqliteStatement::bind_blob(std::string_view bytes) {
    // A zero-length blob, not NULL, for empty bytes.
    if (sqlite3_bind_blob64(statement_, ++bound_, bytes.empty() ? "" : bytes.data(), bytes.size(),
                            SQLITE_TRANSIENT) != SQLITE_OK) {
        database_.fail("binding bytes");
    }
    return *this;
}

bool SqliteStatement::step() {
    Step result = step_or_busy();
    if (result == busy) {
        database_.fail("running a statement");
    }
    return result == row;
}

SqliteStatement::Step SqliteStatement::step_or_busy() {
    int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) {
        return row;
    }
    if (result == SQLITE_DONE) {
        return end;
    }
    // The reset keeps the bindings, so a busy statement can be stepped again as it is. Extended
    // codes hold the main code in their low byte: SQLITE_BUSY_SNAPSHOT, 517, masks to 5,
    // SQLITE_BUSY.
    sqlite3_reset(statement_);
    if ((result & 0xff) == SQLITE_BUSY) {
        return busy;
    }
    database_.fail("running a statement");
}

int SqliteStatement::run() {
    while (step()) {
    }
    int changed = sqlite3_changes(database_.handle());
    reset();
    return changed;
}

int64_t SqliteStatement::integer(int column) {
    return sqlite3_column_int64(statement_, column);
}

std::string SqliteStatement::text(int column) {
    // NULL and an empty blob both give a null pointer, hence an empty string. Otherwise the size,
    // not a NUL, ends the text.
    const void* bytes = sqlite3_column_blob(statement_, column);
    int size = sqlite3_column_bytes(statement_, column);
    return bytes ? std::string(static_cast<const char*>(bytes), size) : std::string();
}

void SqliteStatement::reset() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
    bound_ = 0;
}

SqliteTransaction::SqliteTransaction(SqliteDatabase& database, Kind kind) : database_(database) {
    database_.run_script(kind == writing ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
}

SqliteTransaction::~SqliteTransaction() {
    if (open_) {
        // Not through run_script, whose exception must not leave a destructor.
        sqlite3_exec(database_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
}

void SqliteTransaction::commit() {
    // A COMMIT that fails throws with open_ still true, so the destructor rolls back.
    database_.run_script("COMMIT");
    open_ = false;
}

} // namespace tovek::classroom
