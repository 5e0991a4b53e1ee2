// PostgreSQL's own: the schema's version in its table, the URL's password never said.
#include "classroom/classroom_errors.hpp"
#include "classroom/database_urls.hpp"
#include "classroom/postgres_connection.hpp"
#include "classroom/postgres_migrations.hpp"
#include "classroom/sqlite_migrations.hpp"
#include "postgres_test_databases.hpp"

#include <gtest/gtest.h>

namespace tovek::classroom {
namespace {

class ClassroomPostgresStore : public testing::Test {
  protected:
    void SetUp() override {
        if (!postgres_test_cluster_given()) {
            GTEST_SKIP() << postgres_test_cluster_missing;
        }
        url = postgres_test_database(testing::UnitTest::GetInstance()->current_test_info()->name());
        database = std::make_unique<PostgresConnection>(url);
        database->run_script("DROP SCHEMA public CASCADE; CREATE SCHEMA public");
    }

    // Every table and column of the database, and the schema's version, as one text.
    std::string catalog() {
        PostgresResult columns =
            database->run("SELECT table_name || '.' || column_name || ' ' || data_type FROM "
                          "information_schema.columns WHERE table_schema = 'public' ORDER BY 1");
        std::string all;
        for (int row = 0; row < columns.rows(); ++row) {
            all += columns.text(row, 0) + "\n";
        }
        PostgresResult version = database->run("SELECT version FROM schema_version");
        return all + "version " + std::to_string(version.integer(0, 0));
    }

    std::string url;
    std::unique_ptr<PostgresConnection> database;
};

// One numbering for both engines: a database moved from one to the other keeps its meaning.
TEST_F(ClassroomPostgresStore, TheSchemaHasTheEmbeddedDatabasesVersions) {
    EXPECT_EQ(postgres_migrations().size(), sqlite_migrations().size());
}

TEST_F(ClassroomPostgresStore, ADatabaseOfANewerSchemaIsRefusedUnchanged) {
    open_postgres_store(url, 1).reset();
    database->run_script("UPDATE schema_version SET version = 999");
    std::string before = catalog();
    try {
        open_postgres_store(url, 1);
        FAIL() << "a database of schema 999 was opened";
    } catch (const ServeFailure& refused) {
        EXPECT_NE(std::string(refused.what()).find("schema 999"), std::string::npos)
            << refused.what();
    }
    EXPECT_EQ(catalog(), before);
}

// A database of the first schema, with a record, is brought up to date and keeps the record.
TEST_F(ClassroomPostgresStore, ADatabaseOfAnOlderSchemaIsUpgraded) {
    database->run_script(postgres_migrations()[0]);
    database->run_script("CREATE TABLE schema_version (version bigint NOT NULL);"
                         "INSERT INTO schema_version VALUES (1);"
                         "INSERT INTO teachers VALUES (1, 'ann', 'h');"
                         "INSERT INTO classes VALUES (1, 'CODE6B', '6B', 1);"
                         "INSERT INTO sheets VALUES (1, 1, 'algebra', 'S', 'S');"
                         "INSERT INTO records VALUES (1, 'id-old', 1, 'old', 'a.tvk', 1);");

    std::unique_ptr<Store> store = open_postgres_store(url, 1);
    ClassInfo six_b = store->class_by_code("CODE6B").value();
    ASSERT_EQ(store->records_of(six_b.id).size(), 1u);
    EXPECT_TRUE(store->delete_record(six_b.id, "id-old"));
    NewRecord again{six_b.id, "algebra", "S", "S", "id-old", "old", "a.tvk", 2};
    EXPECT_EQ(store->add_record(again, {"posts:1", 10, 60}, 2), RecordOutcome::stored_before);
    EXPECT_EQ(database->run("SELECT version FROM schema_version").integer(0, 0),
              static_cast<int64_t>(postgres_migrations().size()));
}

TEST(ClassroomDatabaseUrls, APasswordIsNeverShown) {
    struct Case {
        std::string url, shown;
    };
    const Case cases[] = {
        {"postgresql://ann:secret@db.example:5432/school",
         "postgresql://ann@db.example:5432/school"},
        {"postgres://ann:s%40cret@db/school?sslmode=require",
         "postgres://ann@db/school?sslmode=require"},
        {"postgresql://ann@db/school?password=secret&sslmode=require",
         "postgresql://ann@db/school?sslmode=require"},
        {"postgresql://db/school?password=secret", "postgresql://db/school"},
        {"postgresql://ann:top/secret@host/school", "postgresql://ann@host/school"},
        {"postgresql://ann@[::1]:5432/school", "postgresql://ann@[::1]:5432/school"},
        {"postgresql:///school?host=/run/postgresql", "postgresql:///school?host=/run/postgresql"},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(url_without_password(one.url), one.shown) << one.url;
    }
}

} // namespace
} // namespace tovek::classroom
