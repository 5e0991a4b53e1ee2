#include "classroom/sqlite_migrations.hpp"

namespace tovek::classroom {

namespace {
constexpr const char* migrations[] = {
    // 1: teachers, their sessions and classes, the record sheets, the limits.
    R"sql(
CREATE TABLE teachers (
    id INTEGER PRIMARY KEY,
    name TEXT NOT NULL UNIQUE,
    password_hash TEXT NOT NULL
);
CREATE TABLE sessions (
    token_hash TEXT PRIMARY KEY,
    teacher_id INTEGER NOT NULL REFERENCES teachers (id),
    last_seen INTEGER NOT NULL
) WITHOUT ROWID;
CREATE INDEX sessions_of_teacher ON sessions (teacher_id);
CREATE TABLE classes (
    id INTEGER PRIMARY KEY,
    code TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    teacher_id INTEGER NOT NULL REFERENCES teachers (id),
    UNIQUE (teacher_id, name)
);
CREATE TABLE sheets (
    id INTEGER PRIMARY KEY,
    class_id INTEGER NOT NULL REFERENCES classes (id),
    pack TEXT NOT NULL,
    sheet_key TEXT NOT NULL,
    sheet_name TEXT NOT NULL,
    UNIQUE (class_id, pack, sheet_key)
);
CREATE TABLE records (
    seq INTEGER PRIMARY KEY,
    record_id TEXT NOT NULL UNIQUE,
    sheet_id INTEGER NOT NULL REFERENCES sheets (id),
    bytes BLOB NOT NULL,
    lesson TEXT NOT NULL,
    received INTEGER NOT NULL
);
CREATE INDEX records_of_sheet ON records (sheet_id, seq);
CREATE TABLE limits (
    key TEXT PRIMARY KEY,
    window_start INTEGER NOT NULL,
    events INTEGER NOT NULL
) WITHOUT ROWID;
)sql",
    // 2: deleted records' IDs, kept so that one sent again is not stored again; each class's
    // generation of records, for the teacher's page to ask cheaply whether anything changed.
    R"sql(
CREATE TABLE deleted_records (
    record_id TEXT PRIMARY KEY
) WITHOUT ROWID;
ALTER TABLE classes ADD COLUMN generation INTEGER NOT NULL DEFAULT 0;
)sql",
};
} // namespace

std::span<const char* const> sqlite_migrations() {
    return migrations;
}

} // namespace tovek::classroom
