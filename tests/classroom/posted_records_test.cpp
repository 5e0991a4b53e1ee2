// What a post must hold to be stored: the fields, the ID, the sheet's name made a path, and the
// record's bytes, checked with the record sheet reader of `tovek --records`.
#include "classroom/network_addresses.hpp"
#include "classroom/posted_record.hpp"
#include "classroom/sheet_names.hpp"

#include <gtest/gtest.h>

#include <sodium.h>

namespace tovek::classroom {
namespace {

struct SheetNameCase {
    std::string name;
    std::optional<std::string> path;
};

TEST(ClassroomSheetNames, MadePathsUnderThePacksFolder) {
    const SheetNameCase cases[] = {
        {"sheet.txt", "sheet.txt"},
        {"RECORDS\\6B.TXT", "RECORDS/6B.TXT"},
        {"records/6b.txt", "records/6b.txt"},
        {"\\sheet.txt", "sheet.txt"},
        {"A:SHEET.TXT", "A/SHEET.TXT"},
        {"c:\\marks\\sheet.txt", "c/marks/sheet.txt"},
        {"a\\\\.\\b", "a/b"},
        {"A", "A"},
        {"..\\sheet.txt", std::nullopt},
        {"marks/../../sheet.txt", std::nullopt},
        {"A:..", std::nullopt},
        {"", std::nullopt},
        {"A:", std::nullopt},
        {"\\", std::nullopt},
        {"sheet\t.txt", std::nullopt},
        {"sheet\x7f.txt", std::nullopt},
        {std::string("she\0et", 6), std::nullopt},
        {std::string(256, 'a'), std::nullopt},
        {"x:y:z.txt", std::nullopt},
        {"marks\\a:b.txt", std::nullopt},
        {"1:sheet.txt", std::nullopt},
        {"sheet?.txt", std::nullopt},
        {"sheet*.txt", std::nullopt},
        {"<sheet>.txt", std::nullopt},
        {"a|b.txt", std::nullopt},
        {"\"sheet\".txt", std::nullopt},
    };
    for (const SheetNameCase& one : cases) {
        EXPECT_EQ(sheet_path(one.name), one.path) << "'" << one.name << "'";
    }
}

TEST(ClassroomSheetNames, NamesDosTakesAsOneFileAreOneSheet) {
    auto key = [](const char* name) { return sheet_key(sheet_path(name).value()); };
    EXPECT_EQ(key("sheet.txt"), key("SHEET.TXT"));
    EXPECT_EQ(key("marks\\Sheet.txt"), key("MARKS/sheet.TXT"));
    EXPECT_EQ(key("\\sheet.txt"), key("sheet.txt")); // exported as one file
    EXPECT_NE(key("a:sheet.txt"), key("sheet.txt"));
    EXPECT_NE(key("sheet1.txt"), key("sheet.txt"));
}

// A record as ".mar" writes it, its counters all 0.
std::string one_record(std::string name = "Ann") {
    std::string cells;
    for (int i = 0; i < 10; ++i) {
        cells += "  " + std::to_string(i) + "     ";
    }
    for (int i = 0; i < 10; ++i) {
        cells += "_____   ";
    }
    for (int i = 0; i < 10; ++i) {
        cells += "    0   ";
    }
    return " \r\n \r\nNAME....." + name +
           "\r\nDATE.....01-02-2026\r\nTIME ON..10:00:00\r\n"
           "TIME OFF.10:05:00\r\n \r\n" +
           cells + "\r\n";
}

std::string base64(const std::string& bytes) {
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(),
                      reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.pop_back();
    return text;
}

std::string body(const std::string& record, const std::string& id = "abcdefghijklmnop",
                 const std::string& more = "") {
    return R"({"id": ")" + id + R"(", "pack": "algebra", "sheet": "SHEET.TXT", "record": ")" +
           record + "\"" + more + "}";
}

struct BodyCase {
    std::string what;
    std::string body;
    bool stored;
};

TEST(ClassroomPostedRecords, OnlyOneWholeRecordWithItsFieldsIsTaken) {
    ASSERT_GE(sodium_init(), 0);
    std::string good = base64(one_record());
    std::string record = one_record();
    const BodyCase cases[] = {
        {"a record", body(good), true},
        {"with its lesson", body(good, "abcdefghijklmnop", R"(, "lesson": "intro.tvk")"), true},
        {"an ID of 64", body(good, std::string(64, 'x')), true},
        {"an ID of _ and -", body(good, "A-b_c-d_e-f_g-h_"), true},
        {"an empty name", body(base64(one_record(""))), true},
        {"not JSON", "{\"id\":", false},
        {"an array", "[]", false},
        {"no sheet", R"({"id": "abcdefghijklmnop", "pack": "p", "record": ")" + good + "\"}",
         false},
        {"a number for a pack",
         R"({"id": "abcdefghijklmnop", "pack": 1, "sheet": "S", "record": ")" + good + "\"}",
         false},
        {"an ID of 15", body(good, std::string(15, 'x')), false},
        {"an ID of 65", body(good, std::string(65, 'x')), false},
        {"an ID with a dot", body(good, "abcdefghijklmno."), false},
        {"a lesson not text", body(good, "abcdefghijklmnop", R"(, "lesson": 3)"), false},
        {"not base64", body("not base64!"), false},
        {"base64 cut short", body(good.substr(0, good.size() - 1)), false},
        {"two records", body(base64(record + record)), false},
        {"a record cut short", body(base64(record.substr(0, record.size() - 2))), false},
        {"lines ended by LF",
         body(base64(" \n \nNAME.....Ann\nDATE.....01-02-2026\nTIME "
                     "ON..10:00:00\nTIME OFF.10:05:00\n \n" +
                     record.substr(record.rfind("  0     ")))),
         false},
        {"text after it", body(base64(record + "more\r\n")), false},
        {"a damaged counter", body(base64(record.replace(record.size() - 9, 1, "x"))), false},
    };
    for (const BodyCase& one : cases) {
        auto read = read_posted_record(one.body, read_record_sheet);
        EXPECT_EQ(std::holds_alternative<PostedRecord>(read), one.stored)
            << one.what << (one.stored ? ": " + std::get<std::string>(read) : "");
    }
    auto read = std::get<PostedRecord>(read_posted_record(body(good), read_record_sheet));
    EXPECT_EQ(read.bytes, one_record());
    EXPECT_EQ(read.sheet_path, "SHEET.TXT");
}

TEST(ClassroomNetworkAddresses, ListenAddressesAndProxies) {
    EXPECT_EQ(parse_listen_address("0.0.0.0:8080").value().host, "0.0.0.0");
    EXPECT_EQ(parse_listen_address("[::1]:0").value().host, "::1");
    EXPECT_EQ(parse_listen_address("localhost:65535").value().port, 65535);
    for (const char* bad : {"8080", ":8080", "host:", "host:65536", "host:-1", "::1:80", "h:8x"}) {
        EXPECT_FALSE(parse_listen_address(bad)) << bad;
    }
    EXPECT_TRUE(is_loopback("127.0.0.1"));
    EXPECT_TRUE(is_loopback("::1"));
    EXPECT_TRUE(is_loopback("localhost"));
    EXPECT_FALSE(is_loopback("0.0.0.0"));
    EXPECT_FALSE(is_loopback("::"));
    EXPECT_EQ(parse_proxy_addresses("10.0.0.1,::ffff:10.0.0.2,0:0::1").value(),
              (std::vector<std::string>{"10.0.0.1", "10.0.0.2", "::1"}));
    EXPECT_FALSE(parse_proxy_addresses("10.0.0.1,proxy.example"));
}

} // namespace
} // namespace tovek::classroom
