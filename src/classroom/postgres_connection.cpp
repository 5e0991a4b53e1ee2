/*
 * Wraps libpq: a query gathers its parameters, a connection runs it, and a result owns the rows
 * until it is destroyed. Parameters and results of run() travel in binary, so integers are
 * converted to and from network byte order here. Both run() and run_script() hand the raw result
 * to checked(), which either wraps it or frees it and throws with the SQLSTATE.
 */
#include "classroom/postgres_connection.hpp"

#include "classroom/postgres_urls.hpp"

#include <libpq-fe.h>

#include <algorithm>
#include <array>
#include <endian.h>

namespace tovek::classroom {

namespace {
// The types of the parameters, as PostgreSQL numbers them.
constexpr unsigned bigint_type = 20;
constexpr unsigned text_type = 25;
constexpr unsigned bytes_type = 17;

// Only the first line of a message is kept; null and empty ones become "no answer".
std::string first_line(const char* message) {
    std::string line = message ? message : "";
    line = line.substr(0, line.find('\n'));
    return line.empty() ? "no answer" : line;
}
} // namespace

bool PostgresFailure::worth_retrying() const {
    return sqlstate == "40001" || sqlstate == "40P01" || sqlstate == "23505";
}

PostgresQuery& PostgresQuery::bind(int64_t value) {
    // A binary bigint is eight bytes, highest first: 1 is sent as seven zero bytes and then a one.
    uint64_t wire = htobe64(static_cast<uint64_t>(value));
    return add(std::string(reinterpret_cast<const char*>(&wire), sizeof wire), bigint_type);
}

PostgresQuery& PostgresQuery::bind(std::string_view text) {
    return add(std::string(text), text_type);
}

PostgresQuery& PostgresQuery::bind_bytes(std::string_view bytes) {
    return add(std::string(bytes), bytes_type);
}

PostgresQuery& PostgresQuery::add(std::string value, unsigned type) {
    // Both lists grow together, so index 0 in each describes $1.
    values_.push_back(std::move(value));
    types_.push_back(type);
    return *this;
}

PostgresResult::~PostgresResult() {
    // A result that was moved from holds null, which PQclear accepts.
    PQclear(result_);
}

int PostgresResult::rows() const {
    return PQntuples(result_);
}

int64_t PostgresResult::changed() const {
    const char* count = PQcmdTuples(result_);
    // The count is empty for statements that have none, and stoll would throw on that.
    return *count ? std::stoll(count) : 0;
}

int64_t PostgresResult::integer(int row, int column) const {
    // An integer column not cast to bigint arrives as four bytes, and an SQL null has length 0;
    // both are refused here.
    if (PQgetlength(result_, row, column) != sizeof(uint64_t)) {
        throw StoreUnavailable("the database gave a number that is no bigint");
    }
    uint64_t wire = 0;
    std::copy_n(PQgetvalue(result_, row, column), sizeof wire, reinterpret_cast<char*>(&wire));
    return static_cast<int64_t>(be64toh(wire));
}

std::string PostgresResult::text(int row, int column) const {
    // The length is passed so that zero bytes inside a value survive; an SQL null comes out as an
    // empty text.
    return std::string(PQgetvalue(result_, row, column), PQgetlength(result_, row, column));
}

// The URL's own settings win over these: a district may ask for a longer wait.
PostgresConnection::PostgresConnection(const std::string& url) {
    // The last argument of PQconnectdbParams has the URL under "dbname" expanded, and later
    // entries override earlier ones, so "dbname" must stay last for the URL to win.
    std::array<const char*, 4> keys = {"connect_timeout", "client_encoding", "dbname", nullptr};
    std::array<const char*, 4> values = {"5", "UTF8", url.c_str(), nullptr};
    std::optional<std::string> password = postgres_url_password(url);
    if (!password) {
        throw PostgresFailure("the database's address is not a valid postgresql:// URL", "");
    }
    connection_ = PQconnectdbParams(keys.data(), values.data(), 1);
    if (PQstatus(connection_) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish. That call is
        // needed here because the destructor does not run when a constructor throws.
        std::string problem = without_password(first_line(PQerrorMessage(connection_)), *password);
        PQfinish(connection_);
        throw PostgresFailure("cannot connect to the database: " + problem, "");
    }
    // What the server notes in passing (a table that is there already) is no failure.
    PQsetNoticeProcessor(
        connection_, [](void*, const char*) {}, nullptr);
}

PostgresConnection::~PostgresConnection() {
    PQfinish(connection_);
}

PostgresResult PostgresConnection::run(const PostgresQuery& query) {
    std::size_t count = query.values_.size();
    std::vector<const char*> values(count);
    std::vector<int> lengths(count);
    std::vector<int> formats(count, 1);
    for (std::size_t i = 0; i < count; ++i) {
        // These pointers reach into `query`, which must stay unchanged until PQexecParams returns.
        // The lengths are needed because binary values are not ended by a zero.
        values[i] = query.values_[i].data();
        lengths[i] = static_cast<int>(query.values_[i].size());
    }
    return checked(PQexecParams(connection_, query.sql_, static_cast<int>(count),
                                query.types_.data(), values.data(), lengths.data(), formats.data(),
                                1));
}

void PostgresConnection::run_script(const char* sql) {
    // PQexec accepts several statements in one string, which PQexecParams does not; it stops at
    // the first that fails.
    checked(PQexec(connection_, sql));
}

PostgresResult PostgresConnection::checked(pg_result* raw) {
    // libpq gives null when it could not produce a result at all; the message then comes from the
    // connection.
    ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        return PostgresResult(raw);
    }
    const char* field = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    // State and message are copied out before PQclear frees the result they point into.
    std::string state = field ? field : "";
    std::string problem = first_line(raw ? PQresultErrorMessage(raw) : PQerrorMessage(connection_));
    PQclear(raw);
    throw PostgresFailure("the database failed: " + problem, state);
}

bool PostgresConnection::broken() const {
    return PQstatus(connection_) != CONNECTION_OK;
}

} // namespace tovek::classroom
