#include "classroom/copy_to_postgres.hpp"

#include "classroom/classroom_errors.hpp"
#include "classroom/postgres_migrations.hpp"
#include "classroom/postgres_urls.hpp"
#include "classroom/sqlite_database.hpp"
#include "classroom/sqlite_store.hpp"

#include <ostream>

namespace tovek::classroom {

namespace {

// A table copied as it is; its columns' kinds: 'i' a number, 't' a text, 'b' bytes.
struct CopiedTable {
    const char* name;
    const char* columns;
    const char* kinds;
    const char* numbering; // the column new rows take their number from, or none
};

constexpr CopiedTable copied_tables[] = {
    {"teachers", "id, name, password_hash", "itt", "id"},
    {"classes", "id, code, name, teacher_id, generation", "ittii", "id"},
    {"sheets", "id, class_id, pack, sheet_key, sheet_name", "iittt", "id"},
    {"records", "seq, record_id, sheet_id, bytes, lesson, received", "itibti", "seq"},
    {"deleted_records", "record_id", "t", nullptr},
};

// Every table the server writes, the copied ones and those that stay behind.
constexpr const char* every_table[] = {"teachers", "sessions", "classes",        "sheets",
                                       "records",  "limits",   "deleted_records"};

std::string placeholders(std::size_t count) {
    std::string list;
    for (std::size_t n = 1; n <= count; ++n) {
        list += (n > 1 ? ", $" : "$") + std::to_string(n);
    }
    return list;
}

// The rows keep their numbers, so that records keep their order and sheets their classes;
// the next row stored takes the number after the last.
int64_t copy_table(SqliteDatabase& from, PostgresConnection& to, const CopiedTable& table) {
    std::string kinds = table.kinds;
    std::string name = table.name;
    std::string select = "SELECT " + std::string(table.columns) + " FROM " + name + " ORDER BY 1";
    std::string insert = "INSERT INTO " + name + " (" + table.columns + ") VALUES (" +
                         placeholders(kinds.size()) + ")";
    SqliteStatement rows(from, select.c_str());
    int64_t copied = 0;
    while (rows.step()) {
        PostgresQuery row(insert.c_str());
        for (std::size_t column = 0; column < kinds.size(); ++column) {
            int at = static_cast<int>(column);
            if (kinds[column] == 'i') {
                row.bind(rows.integer(at));
            } else if (kinds[column] == 'b') {
                row.bind_bytes(rows.text(at));
            } else {
                row.bind(rows.text(at));
            }
        }
        to.run(row);
        ++copied;
    }
    if (table.numbering) {
        std::string column = table.numbering;
        std::string next = "SELECT setval(pg_get_serial_sequence('" + name + "', '" + column +
                           "'), coalesce(max(" + column + "), 0) + 1, false) FROM " + name;
        to.run(next.c_str());
    }
    return copied;
}

// Locks every table until the copy is committed (a server already pointed at the database
// waits until the copy is whole), and tells whether any holds a row.
bool lock_and_find_anything(PostgresConnection& to) {
    std::string tables;
    std::string any;
    for (const char* table : every_table) {
        tables += (tables.empty() ? "" : ", ") + std::string(table);
        any += (any.empty() ? "SELECT 1 FROM " : " UNION ALL SELECT 1 FROM ") + std::string(table);
    }
    to.run(("LOCK TABLE " + tables + " IN EXCLUSIVE MODE").c_str());
    return to.run((any + " LIMIT 1").c_str()).rows() > 0;
}

} // namespace

void copy_to_postgres(const std::filesystem::path& folder, const std::string& url,
                      std::ostream& said) {
    std::string shown = shown_postgres_url(url);
    std::filesystem::path file = sqlite_store_file(folder);
    if (!std::filesystem::is_regular_file(file)) {
        throw ServeFailure("--data names no classroom database: " + folder.string());
    }
    open_sqlite_store(folder).reset(); // its schema brought up to date, or a newer refused
    try {
        SqliteDatabase from(file.string());
        SqliteTransaction reading(from, SqliteTransaction::reading);
        PostgresConnection to(url);
        migrate_postgres(to, shown);
        to.run("BEGIN ISOLATION LEVEL SERIALIZABLE");
        if (lock_and_find_anything(to)) {
            throw ServeFailure(shown + " holds a classroom already: the copy goes into an empty "
                                       "database");
        }
        std::string counts;
        for (const CopiedTable& table : copied_tables) {
            int64_t copied = copy_table(from, to, table);
            counts += (counts.empty() ? "" : ", ") + std::to_string(copied) + " " + table.name;
        }
        to.run("COMMIT");
        reading.commit();
        said << "tovek: copied " << counts << " into " << shown << "\n";
    } catch (const StoreUnavailable& problem) {
        throw ServeFailure(shown + ": nothing copied: " + problem.what());
    }
}

} // namespace tovek::classroom
