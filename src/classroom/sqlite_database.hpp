#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace tovek::classroom {

// One SQLite connection. A failure of SQLite throws StoreUnavailable with its message.
class SqliteDatabase {
  public:
    explicit SqliteDatabase(const std::string& file);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Runs statements that take no parameters (pragmas, a migration's script).
    void run_script(const char* sql);
    // How long a statement waits for another connection's lock before it fails.
    void wait_when_busy(int milliseconds);
    sqlite3* handle() { return database_; }
    [[noreturn]] void fail(const char* doing);

  private:
    sqlite3* database_ = nullptr;
};

// A prepared statement, reset after each use.
class SqliteStatement {
  public:
    SqliteStatement(SqliteDatabase& database, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Parameters are bound from 1 in the order given.
    SqliteStatement& bind(int64_t value);
    SqliteStatement& bind(std::string_view text);
    SqliteStatement& bind_blob(std::string_view bytes);
    // The next row (true) or the end (false).
    bool step();
    // As `step`, but a lock that another connection holds and that SQLite answers at once
    // without waiting for gives `busy` (the statement reset) instead of a failure.
    enum Step { row, end, busy };
    Step step_or_busy();
    // Runs a statement that gives no rows; the number of rows it changed.
    int run();
    int64_t integer(int column);
    std::string text(int column);
    // Ready to run again, parameters cleared.
    void reset();

  private:
    SqliteDatabase& database_;
    sqlite3_stmt* statement_ = nullptr;
    int bound_ = 0;
};

// BEGIN ... COMMIT, rolled back when left without `commit`. One that writes takes the write
// lock at once (IMMEDIATE); one that reads sees one moment's data and holds off no writer.
class SqliteTransaction {
  public:
    enum Kind { writing, reading };
    explicit SqliteTransaction(SqliteDatabase& database, Kind kind = writing);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void commit();

  private:
    SqliteDatabase& database_;
    bool open_ = true;
};

} // namespace tovek::classroom
