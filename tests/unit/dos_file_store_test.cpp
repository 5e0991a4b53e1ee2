#include "machine/dos_file_store.hpp"

#include "machine/failure.hpp"
#include "support/failure_number.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace tovek {
namespace {

namespace fs = std::filesystem;

// A temporary directory that is the current directory while a test runs; drive D is mounted on
// its subdirectory "drive".
class DosFileStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "tovek-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
        previous_directory_ = fs::current_path();
        fs::current_path(root_);
        put("Lesson/Intro.TVK", "intro");
        put("Twin/a.txt", "lower");
        put("Twin/A.TXT", "upper");
        put("exact.txt", "exact");
        put("drive/Sub/Data.TXT", "on drive d");
        store_.mount('d', root_ / "drive");
    }
    void TearDown() override {
        fs::current_path(previous_directory_);
        fs::remove_all(root_);
    }

    void put(const fs::path& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    std::string contents(const fs::path& name) {
        std::ifstream in(root_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::string read_all(std::string_view dos_name) {
        auto file = store_.open(dos_name, OpenMode::input);
        std::string text;
        char buffer[64];
        while (std::size_t count = file->read(buffer, sizeof buffer)) {
            text.append(buffer, count);
        }
        file->close();
        return text;
    }
    // The host place a DOS name stands for, as a path below the temporary directory.
    fs::path place_of(std::string_view dos_name) {
        return fs::absolute(store_.host_path(dos_name))
            .lexically_normal()
            .lexically_relative(root_);
    }

    fs::path root_;
    fs::path previous_directory_;
    DosFileStore store_;
};

struct NameCase {
    std::string dos_name;
    std::string place;
};

TEST_F(DosFileStoreTest, MapsDosNamesOntoHostPlaces) {
    const std::vector<NameCase> cases = {
        {"Lesson/Intro.TVK", "Lesson/Intro.TVK"},
        {"LESSON\\INTRO.tvk", "Lesson/Intro.TVK"},
        {"lesson\\\\intro.tvk\\", "Lesson/Intro.TVK"},
        {"LESSON\\NEW.TXT", "Lesson/NEW.TXT"},
        {"twin\\a.txt", "Twin/a.txt"},
        {"TWIN\\A.TXT", "Twin/A.TXT"},
        {"Twin\\a.TXT", "Twin/a.TXT"},
        {"nodir\\Intro.tvk", "nodir/Intro.tvk"},
        {"d:\\sub\\data.txt", "drive/Sub/Data.TXT"},
        {"D:SUB\\DATA.TXT", "drive/Sub/Data.TXT"},
        {"D:new.txt", "drive/new.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dos_name);
        EXPECT_EQ(place_of(c.dos_name), fs::path(c.place));
    }
}

TEST_F(DosFileStoreTest, LeadingBackslashIsTheHostRoot) {
    std::string dos_root = root_.string();
    std::replace(dos_root.begin(), dos_root.end(), '/', '\\');
    EXPECT_EQ(read_all(dos_root + "\\LESSON\\INTRO.TVK"), "intro");
}

TEST_F(DosFileStoreTest, BadNamesAndMissingPlaces) {
    struct Case {
        std::string name;
        std::function<void()> operation;
        int expected;
    };
    const std::vector<Case> cases = {
        {"empty name", [&] { store_.open("", OpenMode::input); }, error::bad_file_name},
        {"NUL in name", [&] { store_.open(std::string("a\0b", 3), OpenMode::output); },
         error::bad_file_name},
        {"unmapped drive", [&] { store_.open("Q:\\X.TXT", OpenMode::output); },
         error::file_not_found},
        {"unmapped drive, lower case", [&] { store_.remove("q:x.txt"); }, error::file_not_found},
        {"missing file", [&] { store_.open("missing.txt", OpenMode::input); },
         error::file_not_found},
        {"missing directory, input", [&] { store_.open("nodir\\x.txt", OpenMode::input); },
         error::file_not_found},
        {"missing directory, output", [&] { store_.open("nodir\\x.txt", OpenMode::output); },
         error::path_not_found},
        {"missing directory, append", [&] { store_.open("nodir\\x.txt", OpenMode::append); },
         error::path_not_found},
        {"file used as directory", [&] { store_.open("exact.txt\\x", OpenMode::input); },
         error::path_not_found},
        {"directory for input", [&] { store_.open("LESSON", OpenMode::input); },
         error::access_denied},
        {"directory for output", [&] { store_.open("lesson", OpenMode::output); },
         error::access_denied},
        {"remove missing file", [&] { store_.remove("missing.txt"); }, error::file_not_found},
        {"remove directory", [&] { store_.remove("Lesson"); }, error::access_denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure_number(c.operation), c.expected);
    }
    EXPECT_FALSE(fs::exists(root_ / "nodir"));
}

TEST_F(DosFileStoreTest, OpenModesCreateTruncateAndExtend) {
    EXPECT_EQ(read_all("lesson\\intro.tvk"), "intro");
    EXPECT_EQ(read_all("TWIN\\A.TXT"), "upper");

    auto file = store_.open("LESSON\\NOTES.TXT", OpenMode::append);
    file->write("one");
    file->close();
    file = store_.open("lesson\\notes.txt", OpenMode::append);
    file->write("two");
    file->close();
    EXPECT_EQ(contents("Lesson/NOTES.TXT"), "onetwo");

    file = store_.open("Lesson\\Notes.Txt", OpenMode::output);
    file->write("three");
    file->close();
    EXPECT_EQ(contents("Lesson/NOTES.TXT"), "three");

    store_.remove("LESSON\\notes.TXT");
    EXPECT_FALSE(fs::exists(root_ / "Lesson/NOTES.TXT"));
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Lesson"), fs::directory_iterator()), 1);
}

TEST_F(DosFileStoreTest, ShortWriteIsDiskFull) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this host";
    }
    auto file = store_.open("\\dev\\full", OpenMode::output);
    EXPECT_EQ(failure_number([&] { file->write("record"); }), error::disk_full);
}

TEST(ErrorNumberOfErrno, MapsHostFailuresToLessonErrors) {
    const std::vector<std::pair<int, int>> cases = {
        {ENOENT, error::file_not_found},      {ENOTDIR, error::path_not_found},
        {EACCES, error::access_denied},       {EPERM, error::access_denied},
        {EISDIR, error::access_denied},       {EMFILE, error::too_many_files},
        {ENFILE, error::too_many_files},      {ENOMEM, error::out_of_memory},
        {EROFS, error::write_protected},      {ENOSPC, error::disk_full},
        {EDQUOT, error::disk_full},           {EIO, error::device_io_error},
        {ENAMETOOLONG, error::bad_file_name}, {EBUSY, error::file_system_failure},
        {EINVAL, error::file_system_failure},
    };
    for (const auto& [host_errno, expected] : cases) {
        SCOPED_TRACE(host_errno);
        EXPECT_EQ(error_number_of_errno(host_errno), expected);
    }
}

} // namespace
} // namespace tovek
