#pragma once

#include "classroom/classroom_errors.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tovek::classroom {

// A statement PostgreSQL refused or could not run, with its SQLSTATE ("" when the connection
// itself failed). A request meeting one is answered 503.
struct PostgresFailure : StoreUnavailable {
    PostgresFailure(const std::string& what, std::string sqlstate)
        : StoreUnavailable(what), sqlstate(std::move(sqlstate)) {}
    // Another transaction's work stood in the way (a serialization failure, a deadlock, a key
    // another stored meanwhile): the transaction may be run again from its start.
    bool worth_retrying() const;
    std::string sqlstate;
};

// A statement and its parameters ($1, $2, ... in the order bound), all sent and received as
// binary: numbers as bigint, texts and bytes as they are.
class PostgresQuery {
  public:
    explicit PostgresQuery(const char* sql) : sql_(sql) {}
    PostgresQuery& bind(int64_t value);
    PostgresQuery& bind(std::string_view text);
    PostgresQuery& bind_bytes(std::string_view bytes);

  private:
    friend class PostgresConnection;
    PostgresQuery& add(std::string value, unsigned type);
    const char* sql_;
    std::vector<std::string> values_;
    std::vector<unsigned> types_;
};

// The rows of a statement. Numbers must be selected as bigint.
class PostgresResult {
  public:
    explicit PostgresResult(pg_result* result) : result_(result) {}
    ~PostgresResult();
    PostgresResult(PostgresResult&& other) noexcept : result_(other.result_) {
        other.result_ = nullptr;
    }
    PostgresResult(const PostgresResult&) = delete;
    PostgresResult& operator=(const PostgresResult&) = delete;
    PostgresResult& operator=(PostgresResult&&) = delete;

    int rows() const;
    // The number of rows the statement changed.
    int64_t changed() const;
    int64_t integer(int row, int column) const;
    std::string text(int row, int column) const;

  private:
    pg_result* result_;
};

// One connection to the server; the URL is never said in a failure, which may be shown.
class PostgresConnection {
  public:
    explicit PostgresConnection(const std::string& url);
    ~PostgresConnection();
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    PostgresResult run(const PostgresQuery& query);
    PostgresResult run(const char* sql) { return run(PostgresQuery(sql)); }
    // Statements that take no parameters, one after another (a migration's script).
    void run_script(const char* sql);
    // The connection was lost: it serves no more statements.
    bool broken() const;

  private:
    // The result, or a failure thrown with the result freed.
    PostgresResult checked(pg_result* raw);
    pg_conn* connection_ = nullptr;
};

} // namespace tovek::classroom
