// The store's behaviour, as one table of cases that every store runs: a second store is one
// more factory in `stores`.
#include "classroom/classroom_errors.hpp"
#include "classroom/sqlite_migrations.hpp"
#include "classroom/sqlite_store.hpp"
#include "postgres_test_databases.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <latch>
#include <sqlite3.h>

namespace tovek::classroom {
namespace {

struct TemporaryFolder {
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tovek-store-XXXXXX");
        path = ::mkdtemp(pattern.data());
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

struct StoreFactory {
    std::string name;
    // A new, empty store kept in `folder`; opened again on the same folder, the same data.
    std::function<std::unique_ptr<Store>(const std::filesystem::path& folder)> open;
};

// A PostgreSQL store's database is named for the folder, made when first opened; a district
// may have raised its database's isolation for every transaction that does not ask.
const StoreFactory stores[] = {
    {"sqlite", [](const std::filesystem::path& folder) { return open_sqlite_store(folder); }},
    {"postgres",
     [](const std::filesystem::path& folder) {
         return open_postgres_store(postgres_test_database(folder.string()), 4);
     }},
    {"postgres_serializable",
     [](const std::filesystem::path& folder) {
         return open_postgres_store(postgres_test_database(folder.string(), "serializable"), 4);
     }},
};

class ClassroomStore : public testing::TestWithParam<StoreFactory> {
  protected:
    void SetUp() override {
        if (GetParam().name.starts_with("postgres") && !postgres_test_cluster_given()) {
            GTEST_SKIP() << postgres_test_cluster_missing;
        }
        store = GetParam().open(folder.path);
        ASSERT_TRUE(store->add_teacher("ann", "hash-a"));
        ASSERT_TRUE(store->add_teacher("bob", "hash-b"));
        ASSERT_EQ(store->add_class("6B", "ann", "CODE6B"), AddClassOutcome::added);
        six_b = store->class_by_code("CODE6B").value();
    }

    NewRecord record(std::string id, std::string sheet_key, std::string bytes) {
        return {six_b.id, "algebra", sheet_key, sheet_key + " as named", id, bytes, "a.tvk", 1};
    }

    TemporaryFolder folder;
    std::unique_ptr<Store> store;
    ClassInfo six_b;
    const Limit generous{"posts:1", 1000, 60};
};

TEST_P(ClassroomStore, TeachersAreOneANameAndAResetEndsTheirSessions) {
    EXPECT_FALSE(store->add_teacher("ann", "other"));
    EXPECT_EQ(store->teacher_login("ann").value().password_hash, "hash-a");
    EXPECT_FALSE(store->teacher_login("nobody"));
    int64_t ann = store->teacher_login("ann")->teacher_id;
    int64_t bob = store->teacher_login("bob")->teacher_id;
    store->add_session("s-ann", ann, 100);
    store->add_session("s-bob", bob, 100);

    EXPECT_TRUE(store->reset_password("ann", "hash-new"));
    EXPECT_FALSE(store->reset_password("nobody", "hash-new"));
    EXPECT_EQ(store->teacher_login("ann")->password_hash, "hash-new");
    EXPECT_FALSE(store->session("s-ann", 101, 3600));
    EXPECT_EQ(store->session("s-bob", 101, 3600).value().teacher_name, "bob");
}

TEST_P(ClassroomStore, SessionsEndWhenIdleTooLongOrEnded) {
    int64_t ann = store->teacher_login("ann")->teacher_id;
    store->add_session("kept", ann, 1000);
    store->add_session("idle", ann, 1000);
    store->add_session("ended", ann, 1000);
    // Seen again within the idle limit, a session's idle time starts again.
    EXPECT_TRUE(store->session("kept", 1000 + 3000, 3600));
    EXPECT_TRUE(store->session("kept", 1000 + 6000, 3600));
    EXPECT_FALSE(store->session("idle", 1000 + 3601, 3600));
    store->end_session("ended");
    EXPECT_FALSE(store->session("ended", 1001, 3600));
    EXPECT_FALSE(store->session("never", 1001, 3600));
}

TEST_P(ClassroomStore, ClassesAreATeachersOwn) {
    EXPECT_EQ(store->add_class("6B", "ann", "OTHER"), AddClassOutcome::name_taken);
    EXPECT_EQ(store->add_class("6B", "bob", "CODEBOB"), AddClassOutcome::added);
    EXPECT_EQ(store->add_class("7A", "bob", "CODE6B"), AddClassOutcome::code_taken);
    EXPECT_EQ(store->add_class("7A", "nobody", "CODE7A"), AddClassOutcome::no_such_teacher);
    int64_t bob = store->teacher_login("bob")->teacher_id;
    std::vector<ClassInfo> bobs = store->classes_of(bob);
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_EQ(bobs[0].code, "CODEBOB");
    EXPECT_FALSE(store->class_by_code("code6b")); // a code is as it was made
}

TEST_P(ClassroomStore, ARecordIsStoredOnceByItsIdAndSheetsKeepTheirFirstName) {
    EXPECT_EQ(store->add_record(record("id-1", "SHEET.TXT", "one"), generous, 1),
              RecordOutcome::stored);
    NewRecord again = record("id-1", "OTHER.TXT", "changed");
    EXPECT_EQ(store->add_record(again, generous, 1), RecordOutcome::stored_before);
    NewRecord second = record("id-2", "SHEET.TXT", "two");
    second.sheet_name = "sheet.txt";
    EXPECT_EQ(store->add_record(second, generous, 1), RecordOutcome::stored);
    EXPECT_EQ(store->add_record(record("id-3", "B.TXT", "three"), generous, 1),
              RecordOutcome::stored);
    // The ID is unique in the whole store, not in one class.
    ASSERT_EQ(store->add_class("7A", "bob", "CODE7A"), AddClassOutcome::added);
    NewRecord elsewhere = record("id-2", "SHEET.TXT", "elsewhere");
    elsewhere.class_id = store->class_by_code("CODE7A")->id;
    EXPECT_EQ(store->add_record(elsewhere, generous, 1), RecordOutcome::stored_before);

    std::vector<SheetContents> sheets;
    store->for_each_sheet([&](const SheetContents& sheet) { sheets.push_back(sheet); });
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].sheet_name, "SHEET.TXT as named");
    EXPECT_EQ(sheets[0].bytes, "onetwo");
    EXPECT_EQ(sheets[0].class_code, "CODE6B");
    EXPECT_EQ(sheets[0].pack, "algebra");
    EXPECT_EQ(sheets[1].bytes, "three");
    std::vector<SheetSummary> summary = store->sheets_of(six_b.id);
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1].records, 2);
}

TEST_P(ClassroomStore, ASheetIsNoFolderOfAnotherOfItsClassAndPack) {
    ASSERT_EQ(store->add_record(record("id-0", "RECORDS/SHEET.TXT", "0"), generous, 1),
              RecordOutcome::stored);
    ASSERT_EQ(store->add_class("7A", "bob", "CODE7A"), AddClassOutcome::added);
    int64_t seven_a = store->class_by_code("CODE7A")->id;
    struct Case {
        std::string sheet_key;
        std::string pack;
        int64_t class_id;
        RecordOutcome outcome;
    };
    const Case cases[] = {
        {"RECORDS", "algebra", six_b.id, RecordOutcome::sheets_clash},
        {"RECORDS/SHEET.TXT/MORE.TXT", "algebra", six_b.id, RecordOutcome::sheets_clash},
        {"RECORDS/SHEET.TXT", "algebra", six_b.id, RecordOutcome::stored},
        {"RECORDS/SHEET.TX", "algebra", six_b.id, RecordOutcome::stored},
        {"RECORD", "algebra", six_b.id, RecordOutcome::stored},
        {"RECORDS/OTHER.TXT", "algebra", six_b.id, RecordOutcome::stored},
        {"RECORDS", "geometry", six_b.id, RecordOutcome::stored},
        {"RECORDS", "algebra", seven_a, RecordOutcome::stored},
    };
    int next = 0;
    for (const Case& one : cases) {
        NewRecord posted = record("id-" + std::to_string(++next), one.sheet_key, "r");
        posted.pack = one.pack;
        posted.class_id = one.class_id;
        EXPECT_EQ(store->add_record(posted, generous, 1), one.outcome)
            << one.sheet_key << " in " << one.pack;
    }
}

TEST_P(ClassroomStore, AClassesRecordsAreInTheOrderReceivedWithTheirSheets) {
    ASSERT_EQ(store->add_class("7A", "bob", "CODE7A"), AddClassOutcome::added);
    NewRecord elsewhere = record("id-7a", "A.TXT", "seven");
    elsewhere.class_id = store->class_by_code("CODE7A")->id;
    NewRecord posted[] = {record("id-b1", "B.TXT", "b1"), record("id-a1", "A.TXT", "a1"), elsewhere,
                          record("id-b2", "B.TXT", "b2")};
    Seconds received = 100;
    for (NewRecord& one : posted) {
        one.received = received++;
        ASSERT_EQ(store->add_record(one, generous, one.received), RecordOutcome::stored);
    }
    std::vector<StoredRecord> records = store->records_of(six_b.id);
    std::vector<std::string> ids;
    for (const StoredRecord& one : records) {
        ids.push_back(one.record_id);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"id-b1", "id-a1", "id-b2"}));
    EXPECT_EQ(records[1].pack, "algebra");
    EXPECT_EQ(records[1].sheet_key, "A.TXT");
    EXPECT_EQ(records[1].sheet_name, "A.TXT as named");
    EXPECT_EQ(records[1].lesson, "a.tvk");
    EXPECT_EQ(records[1].received, 101);
    EXPECT_EQ(records[1].bytes, "a1");

    // One sheet's bytes are those the whole store's sheets give for it.
    std::optional<SheetContents> b = store->sheet_contents(six_b.id, "algebra", "B.TXT");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->bytes, "b1b2");
    store->for_each_sheet([&](const SheetContents& sheet) {
        if (sheet.sheet_name == b->sheet_name) {
            EXPECT_EQ(sheet.bytes, b->bytes);
            EXPECT_EQ(sheet.class_code, b->class_code);
        }
    });
    EXPECT_FALSE(store->sheet_contents(six_b.id, "geometry", "B.TXT"));
    EXPECT_FALSE(store->sheet_contents(elsewhere.class_id, "algebra", "B.TXT"));
}

TEST_P(ClassroomStore, ADeletedRecordsIdStaysKnownAndTheGenerationMoves) {
    int64_t before = six_b.generation;
    ASSERT_EQ(store->add_record(record("id-1", "S", "1"), generous, 1), RecordOutcome::stored);
    ASSERT_EQ(store->add_record(record("id-2", "S", "2"), generous, 1), RecordOutcome::stored);
    int64_t stored = store->class_by_code("CODE6B")->generation;
    EXPECT_NE(stored, before);
    ASSERT_EQ(store->add_record(record("id-1", "S", "1"), generous, 1),
              RecordOutcome::stored_before);
    EXPECT_EQ(store->class_by_code("CODE6B")->generation, stored); // nothing changed

    ASSERT_EQ(store->add_class("7A", "bob", "CODE7A"), AddClassOutcome::added);
    int64_t seven_a = store->class_by_code("CODE7A")->id;
    EXPECT_FALSE(store->delete_record(seven_a, "id-1")); // not its
    EXPECT_TRUE(store->delete_record(six_b.id, "id-1"));
    EXPECT_FALSE(store->delete_record(six_b.id, "id-1"));
    EXPECT_NE(store->class_by_code("CODE6B")->generation, stored);

    // The one record a delete asks about: the class's own, and none that is not there.
    struct Case {
        std::string what;
        int64_t class_id;
        std::string record_id;
        bool found;
    };
    const Case cases[] = {
        {"its own", six_b.id, "id-2", true},
        {"deleted", six_b.id, "id-1", false},
        {"never stored", six_b.id, "id-3", false},
        {"another class's", seven_a, "id-2", false},
    };
    for (const Case& one : cases) {
        EXPECT_EQ(store->record_of(one.class_id, one.record_id).has_value(), one.found) << one.what;
    }
    StoredRecord own = store->record_of(six_b.id, "id-2").value();
    EXPECT_EQ(own.record_id, "id-2");
    EXPECT_EQ(own.pack, "algebra");
    EXPECT_EQ(own.sheet_key, "S");
    EXPECT_EQ(own.sheet_name, "S as named");
    EXPECT_EQ(own.lesson, "a.tvk");
    EXPECT_EQ(own.received, 1);
    EXPECT_EQ(own.bytes, "2");
    EXPECT_EQ(store->add_record(record("id-1", "S", "1"), generous, 1),
              RecordOutcome::stored_before);
    EXPECT_TRUE(store->record_known("id-1"));
    EXPECT_TRUE(store->record_known("id-2"));
    EXPECT_FALSE(store->record_known("id-3"));
    std::string bytes;
    store->for_each_sheet([&](const SheetContents& sheet) { bytes += sheet.bytes; });
    EXPECT_EQ(bytes, "2");
    ASSERT_EQ(store->records_of(six_b.id).size(), 1u);
}

TEST_P(ClassroomStore, ADeletedSheetTakesItsRecordsAndKeepsTheirIds) {
    ASSERT_EQ(store->add_record(record("id-1", "RECORDS/S.TXT", "1"), generous, 1),
              RecordOutcome::stored);
    ASSERT_EQ(store->add_record(record("id-2", "RECORDS/S.TXT", "2"), generous, 1),
              RecordOutcome::stored);
    ASSERT_EQ(store->add_record(record("id-3", "T.TXT", "3"), generous, 1), RecordOutcome::stored);
    ASSERT_EQ(store->add_record(record("id-7", "T.TXT", "7"), generous, 1), RecordOutcome::stored);
    // A sheet whose every record was deleted one by one holds none: there is no sheet to delete.
    ASSERT_EQ(store->add_record(record("id-6", "U.TXT", "6"), generous, 1), RecordOutcome::stored);
    ASSERT_TRUE(store->delete_record(six_b.id, "id-6"));
    ASSERT_EQ(store->add_class("7A", "bob", "CODE7A"), AddClassOutcome::added);
    int64_t seven_a = store->class_by_code("CODE7A")->id;
    int64_t stored = store->class_by_code("CODE6B")->generation;
    EXPECT_EQ(store->delete_sheet(six_b.id, "geometry", "T.TXT"), 0);
    EXPECT_EQ(store->delete_sheet(six_b.id, "algebra", "RECORDS/S.TXT"), 2);
    // The one sheet a delete asks about: the class's own, as its list gives it, and none that
    // holds no records of the class.
    struct Case {
        std::string what;
        int64_t class_id;
        std::string pack;
        std::string sheet_key;
        std::optional<int64_t> records;
    };
    const Case cases[] = {
        {"its own", six_b.id, "algebra", "T.TXT", 2},
        {"deleted", six_b.id, "algebra", "RECORDS/S.TXT", std::nullopt},
        {"its records deleted", six_b.id, "algebra", "U.TXT", std::nullopt},
        {"of another pack", six_b.id, "geometry", "T.TXT", std::nullopt},
        {"a sheet's folder", six_b.id, "algebra", "RECORDS", std::nullopt},
        {"another class's", seven_a, "algebra", "T.TXT", std::nullopt},
    };
    for (const Case& one : cases) {
        std::optional<SheetSummary> found = store->sheet_of(one.class_id, one.pack, one.sheet_key);
        ASSERT_EQ(found.has_value(), one.records.has_value()) << one.what;
        if (found) {
            EXPECT_EQ(found->records, *one.records) << one.what;
        }
    }
    SheetSummary own = store->sheet_of(six_b.id, "algebra", "T.TXT").value();
    EXPECT_EQ(own.pack, "algebra");
    EXPECT_EQ(own.sheet_key, "T.TXT");
    EXPECT_EQ(own.sheet_name, "T.TXT as named");
    EXPECT_NE(store->class_by_code("CODE6B")->generation, stored);
    for (const char* id : {"id-1", "id-2"}) {
        EXPECT_EQ(store->add_record(record(id, "RECORDS/S.TXT", "again"), generous, 1),
                  RecordOutcome::stored_before)
            << id;
    }
    std::vector<SheetSummary> sheets = store->sheets_of(six_b.id);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0].sheet_key, "T.TXT");
    // The sheet begins anew, with the name its next record gives; "RECORDS" clashes no more.
    NewRecord anew = record("id-4", "RECORDS/S.TXT", "4");
    anew.sheet_name = "records/s.txt";
    EXPECT_EQ(store->add_record(anew, generous, 1), RecordOutcome::stored);
    EXPECT_EQ(store->sheet_contents(six_b.id, "algebra", "RECORDS/S.TXT")->sheet_name,
              "records/s.txt");
    EXPECT_EQ(store->delete_sheet(six_b.id, "algebra", "RECORDS/S.TXT"), 1);
    EXPECT_EQ(store->add_record(record("id-5", "RECORDS", "5"), generous, 1),
              RecordOutcome::stored);
}

TEST_P(ClassroomStore, RecordsBeyondTheirLimitAreNotStored) {
    Limit two{"posts:6b", 2, 60};
    EXPECT_EQ(store->add_record(record("id-1", "S", "1"), two, 100), RecordOutcome::stored);
    EXPECT_EQ(store->add_record(record("id-2", "S", "2"), two, 110), RecordOutcome::stored);
    EXPECT_EQ(store->add_record(record("id-3", "S", "3"), two, 120), RecordOutcome::too_many);
    EXPECT_EQ(store->add_record(record("id-1", "S", "1"), two, 120), RecordOutcome::stored_before);
    EXPECT_EQ(store->add_record(record("id-3", "S", "3"), two, 161), RecordOutcome::stored);
    std::string bytes;
    store->for_each_sheet([&](const SheetContents& sheet) { bytes += sheet.bytes; });
    EXPECT_EQ(bytes, "123");
}

TEST_P(ClassroomStore, LimitsCountInWindowsOfTheirOwnKey) {
    Limit three{"sign-in:10.0.0.1", 3, 60};
    Limit other{"sign-in:10.0.0.2", 3, 60};
    for (int event = 1; event <= 3; ++event) {
        EXPECT_TRUE(store->within_limit(three, 100));
        EXPECT_TRUE(store->count_event(three, 100 + event));
    }
    EXPECT_FALSE(store->within_limit(three, 104));
    EXPECT_FALSE(store->count_event(three, 104));
    EXPECT_TRUE(store->within_limit(other, 104));
    // The window began with the first event; after it, counting starts again.
    EXPECT_TRUE(store->within_limit(three, 161));
    EXPECT_TRUE(store->count_event(three, 161));
    store->tidy(1000000, 3600);
    EXPECT_TRUE(store->within_limit(three, 162)); // tidied away: nothing counted
}

TEST_P(ClassroomStore, AnEventTakenBackCountsNoMore) {
    Limit two{"sign-in:10.0.0.3", 2, 60};
    EXPECT_TRUE(store->count_event(two, 100));
    EXPECT_TRUE(store->count_event(two, 101));
    store->take_back_event(two, 102);
    EXPECT_TRUE(store->within_limit(two, 102));
    EXPECT_TRUE(store->count_event(two, 102));
    EXPECT_FALSE(store->count_event(two, 103));
    // Never below none: a window begins anew with two events to go.
    Limit fresh{"sign-in:10.0.0.4", 2, 60};
    EXPECT_TRUE(store->count_event(fresh, 100));
    store->take_back_event(fresh, 101);
    store->take_back_event(fresh, 101);
    EXPECT_TRUE(store->count_event(fresh, 102));
    EXPECT_TRUE(store->count_event(fresh, 103));
    EXPECT_FALSE(store->count_event(fresh, 104));
}

TEST_P(ClassroomStore, WhatIsStoredIsThereWhenOpenedAgain) {
    ASSERT_EQ(store->add_record(record("id-1", "S", "kept"), generous, 1), RecordOutcome::stored);
    store.reset();
    store = GetParam().open(folder.path);
    EXPECT_EQ(store->class_by_code("CODE6B").value().name, "6B");
    EXPECT_EQ(store->add_record(record("id-1", "S", "kept"), generous, 1),
              RecordOutcome::stored_before);
    EXPECT_NO_THROW(store->check_answering());
}

TEST_P(ClassroomStore, StoresOpenedAtOnceOnANewFolderBothStart) {
    for (int round = 0; round < 20; ++round) {
        TemporaryFolder fresh;
        std::latch ready(2);
        auto open = [&] {
            ready.arrive_and_wait();
            return GetParam().open(fresh.path / "data");
        };
        std::future<std::unique_ptr<Store>> other = std::async(std::launch::async, open);
        std::unique_ptr<Store> one = open();
        std::unique_ptr<Store> two = other.get();
        EXPECT_TRUE(one->add_teacher("ann", "hash"));
        EXPECT_FALSE(two->add_teacher("ann", "hash"));
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ClassroomStore, testing::ValuesIn(stores),
                         [](const auto& info) { return info.param.name; });

// SQLite's own: the schema's version is the database's user_version.
TEST(ClassroomSqliteStore, ADatabaseOfANewerSchemaIsRefusedUnchanged) {
    TemporaryFolder folder;
    open_sqlite_store(folder.path).reset();
    std::filesystem::path file = sqlite_store_file(folder.path);
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(database, "PRAGMA journal_mode = DELETE; PRAGMA user_version = 999",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(database);
    auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    std::string before = bytes();
    try {
        open_sqlite_store(folder.path);
        FAIL() << "a database of schema 999 was opened";
    } catch (const ServeFailure& refused) {
        EXPECT_NE(std::string(refused.what()).find("schema 999"), std::string::npos)
            << refused.what();
    }
    EXPECT_EQ(bytes(), before);
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

// A database of the first schema, with a record, is brought up to date and keeps the record.
TEST(ClassroomSqliteStore, ADatabaseOfAnOlderSchemaIsUpgraded) {
    TemporaryFolder folder;
    std::filesystem::path file = sqlite_store_file(folder.path);
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &database), SQLITE_OK);
    std::string first = std::string(sqlite_migrations()[0]) +
                        "INSERT INTO teachers VALUES (1, 'ann', 'h');"
                        "INSERT INTO classes VALUES (1, 'CODE6B', '6B', 1);"
                        "INSERT INTO sheets VALUES (1, 1, 'algebra', 'S', 'S');"
                        "INSERT INTO records VALUES (1, 'id-old', 1, 'old', 'a.tvk', 1);"
                        "PRAGMA user_version = 1;";
    ASSERT_EQ(sqlite3_exec(database, first.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(database);

    std::unique_ptr<Store> store = open_sqlite_store(folder.path);
    ClassInfo six_b = store->class_by_code("CODE6B").value();
    ASSERT_EQ(store->records_of(six_b.id).size(), 1u);
    EXPECT_TRUE(store->delete_record(six_b.id, "id-old"));
    NewRecord again{six_b.id, "algebra", "S", "S", "id-old", "old", "a.tvk", 2};
    EXPECT_EQ(store->add_record(again, {"posts:1", 10, 60}, 2), RecordOutcome::stored_before);
}

// The folder holds password hashes: made for its owner alone, but one that was there is left as
// it was.
TEST(ClassroomSqliteStore, TheDataFolderIsMadeForItsOwnerAlone) {
    using std::filesystem::perms;
    struct Case {
        std::string what;
        std::optional<perms> there; // the folder's mode before, or no folder
        perms after;
    };
    const Case cases[] = {
        {"made", std::nullopt, perms::owner_all},
        {"there", perms::owner_all | perms::group_read | perms::group_exec,
         perms::owner_all | perms::group_read | perms::group_exec},
    };
    for (const Case& one : cases) {
        TemporaryFolder top;
        std::filesystem::path data = top.path / "data";
        if (one.there) {
            std::filesystem::create_directory(data);
            std::filesystem::permissions(data, *one.there);
        }
        open_sqlite_store(data).reset();
        EXPECT_EQ(std::filesystem::status(data).permissions(), one.after) << one.what;
    }
}

} // namespace
} // namespace tovek::classroom
