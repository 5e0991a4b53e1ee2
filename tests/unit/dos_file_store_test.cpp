#include "machine/dos_file_store.hpp"

#include "machine/failure.hpp"
#include "machine/run_end.hpp"
#include "support/failure_number.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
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
        // Symbolic links in the temporary path are resolved here because place_of compares paths
        // as text. The current directory is reported with links resolved, so an unresolved root
        // would not be a prefix of it.
        root_ = fs::canonical(pattern);
        previous_directory_ = fs::current_path();
        fs::current_path(root_);
        put("Lesson/Intro.TVK", "intro");
        // Two names that differ only in case make a lookup that ignores case ambiguous. Both can
        // exist only on a case-sensitive file system.
        put("Twin/a.txt", "lower");
        put("Twin/A.TXT", "upper");
        put("exact.txt", "exact");
        put("drive/Sub/Data.TXT", "on drive d");
        store_.mount('d', root_ / "drive");
    }
    void TearDown() override {
        // The working directory is restored first, so that the process is not left standing in a
        // directory that has been removed.
        fs::current_path(previous_directory_);
        fs::remove_all(root_);
    }

    void put(const fs::path& name, const std::string& text) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, so tests that expect a file to be gone
    // ask fs::exists instead.
    std::string contents(const fs::path& name) {
        std::ifstream in(root_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Reads in pieces of at most 64 bytes until read returns 0, which marks the end of the file.
    // The name goes through the store's lookup, unlike in contents.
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
        // A relative result is completed with the current directory, which is root_. The remaining
        // steps work on the text alone, so names of files that do not exist can be checked too:
        // "LESSON\NEW.TXT" gives "Lesson/NEW.TXT".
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
    // An exact match wins over one that ignores case, so "twin\a.txt" and "TWIN\A.TXT" reach
    // different files. "Twin\a.TXT" equals neither and fits both, so its last part stays as typed.
    // Parts that match nothing also stay as typed, while the folder before them still takes its
    // case from the disk.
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
    // The absolute host path is respelled with backslashes, so "/tmp/x" becomes "\tmp\x". The
    // leading backslash must lead to the host's root and not to the current directory.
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
    // A missing directory counts as a missing file for input, but as a missing path for output and
    // append, which would have to create something in it. The explicit length 3 keeps the NUL
    // inside the name; without it the string would stop at "a".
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
    // The refused output and append opens above must not have created the directory on their way.
    EXPECT_FALSE(fs::exists(root_ / "nodir"));
}

// The host's words go with a failure of its files, for the one who started the run; a name
// that could never be a file has none.
TEST_F(DosFileStoreTest, HostFailuresCarryTheHostsWords) {
    struct Case {
        std::string name;
        std::function<void()> operation;
        std::string host_words;
    };
    const std::vector<Case> cases = {
        {"unmapped drive", [&] { store_.open("q:x.txt", OpenMode::input); },
         "no drive Q: is mounted"},
        {"missing file", [&] { store_.open("missing.txt", OpenMode::input); },
         (root_ / "missing.txt").string()},
        {"missing directory", [&] { store_.open("nodir\\x.txt", OpenMode::output); },
         (root_ / "nodir/x.txt").string() + ": No such file or directory"},
        {"empty name", [&] { store_.open("", OpenMode::input); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.operation();
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.host_words(), c.host_words);
            EXPECT_FALSE(failure.file_held());
        }
    }
}

TEST_F(DosFileStoreTest, OpenModesCreateTruncateAndExtend) {
    EXPECT_EQ(read_all("lesson\\intro.tvk"), "intro");
    EXPECT_EQ(read_all("TWIN\\A.TXT"), "upper");

    // Append creates the missing file under the spelling given here. The later opens use other
    // spellings and must find this same file, hence "onetwo" under the first name.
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
    // Only Intro.TVK may be left. A second entry would mean that one of the spellings had made a
    // file of its own.
    EXPECT_EQ(std::distance(fs::directory_iterator(root_ / "Lesson"), fs::directory_iterator()), 1);
}

TEST_F(DosFileStoreTest, ShortWriteIsDiskFull) {
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full on this host";
    }
    // On Linux every write to /dev/full fails with ENOSPC. The failure has to come out of write
    // itself, since the test never calls close.
    auto file = store_.open("\\dev\\full", OpenMode::output);
    EXPECT_EQ(failure_number([&] { file->write("record"); }), error::disk_full);
}

// As a call writes its call stack file: a new file beside it, then put in its place.
void write_in_place(FileStore& store, std::string_view dos_name, std::string_view bytes) {
    std::string made;
    // The store chooses the new file's name and hands it back in made, which rename then needs.
    // The file is closed before the rename, so its bytes are complete when it appears under
    // dos_name.
    auto file = store.create_beside(dos_name, made);
    file->write(bytes);
    file->close();
    store.rename(made, dos_name);
}

// Whether the operation failed on a file that another run holds.
bool held_by_another_run(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.file_held();
    }
    return false;
}

// Each new file has a name no other file had, in the folder of the name it is made for.
TEST_F(DosFileStoreTest, NewFileBesideHasANameOfItsOwn) {
    std::vector<std::string> made(3);
    for (std::string& name : made) {
        store_.create_beside("lesson\\TOVEK1.STK", name)->close();
        SCOPED_TRACE(name);
        EXPECT_TRUE(name.starts_with("lesson\\TOVEK1.STK.") && name.ends_with(".NEW"));
        EXPECT_EQ(place_of(name), fs::path("Lesson") / name.substr(7));
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(std::unique(made.begin(), made.end()), made.end());
}

// What killed runs left beside any call stack file goes at the run's end, in one look through
// each folder this run made a file in; a call itself looks through nothing, and a file of another
// name or shape, or one made just now, stays.
TEST_F(DosFileStoreTest, LeftBehindFilesGoAtTheRunsEnd) {
    const std::vector<std::string> left = {"TOVEK1.STK.0123ABCD.NEW", "TOVEK3.STK.89ABCDEF.NEW",
                                           "Lesson/TOVEK7.STK.00000000.NEW"};
    const std::vector<std::string> kept = {"NOTES.TXT.0123ABCD.NEW", "TOVEK1.STK.0123abcd.NEW",
                                           "TOVEK1.STK.0123ABC.NEW", "TOVEK2.STK.FEED0000.NEW",
                                           "Twin/TOVEK1.STK.0123ABCD.NEW"};
    for (const std::string& name : left) {
        put(name, "half a file");
    }
    for (const std::string& name : kept) {
        put(name, "half a file");
    }
    const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (const std::vector<std::string>* names : {&left, &kept}) {
        for (const std::string& name : *names) {
            fs::last_write_time(root_ / name, an_hour_ago);
        }
    }
    put("TOVEK2.STK.FEED0000.NEW", "just made");
    write_in_place(store_, "TOVEK1.STK", "caller");
    write_in_place(store_, "lesson\\TOVEK2.STK", "caller");
    for (const std::string& name : left) {
        EXPECT_TRUE(fs::exists(root_ / name)) << name << " went during a call";
    }

    store_.remove_left_beside([](std::string_view name) { return name.starts_with("TOVEK"); });
    for (const std::string& name : left) {
        EXPECT_FALSE(fs::exists(root_ / name)) << name;
    }
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(root_ / name)) << name;
    }
    EXPECT_EQ(contents("TOVEK1.STK"), "caller");
}

// Two runs in one folder: the file the first put in place stays its own until it removes it,
// and then the second may have the name.
TEST_F(DosFileStoreTest, FileInPlaceIsHeldUntilItsRunRemovesIt) {
    write_in_place(store_, "TOVEK1.STK", "first run");
    DosFileStore second;
    std::string made;
    auto file = second.create_beside("TOVEK1.STK", made);
    file->write("second run");
    file->close();

    EXPECT_TRUE(held_by_another_run([&] { second.rename(made, "TOVEK1.STK"); }));
    EXPECT_EQ(contents("TOVEK1.STK"), "first run");

    store_.remove("TOVEK1.STK");
    second.rename(made, "TOVEK1.STK");
    EXPECT_EQ(contents("TOVEK1.STK"), "second run");
    EXPECT_TRUE(
        held_by_another_run([&] { write_in_place(store_, "TOVEK1.STK", "first run again"); }));
}

// What is left in place by a run that has ended, or by this run itself, is replaced; so is a
// link of that name, which is never followed.
TEST_F(DosFileStoreTest, FileInPlaceReplacesWhatNoOtherRunHolds) {
    {
        // The inner scope destroys this store, which ends its hold, while the file it wrote stays
        // on the disk.
        DosFileStore ended;
        write_in_place(ended, "TOVEK1.STK", "left by an ended run");
    }
    write_in_place(store_, "TOVEK1.STK", "this run");
    EXPECT_EQ(contents("TOVEK1.STK"), "this run");
    write_in_place(store_, "TOVEK1.STK", "this run again");
    EXPECT_EQ(contents("TOVEK1.STK"), "this run again");

    put("notes.txt", "the student's own notes");
    // The link's relative target is looked up in the link's own folder, so it points at the notes.
    // Writing through it would overwrite them; the rename must replace the link itself.
    fs::create_symlink("notes.txt", root_ / "TOVEK2.STK");
    write_in_place(store_, "TOVEK2.STK", "state");
    EXPECT_FALSE(fs::is_symlink(root_ / "TOVEK2.STK"));
    EXPECT_EQ(contents("TOVEK2.STK"), "state");
    EXPECT_EQ(contents("notes.txt"), "the student's own notes");
}

// A file the run names itself is written and found under its name exactly as given: a file of
// another letter case beside it is neither looked for nor replaced.
TEST_F(DosFileStoreTest, FileInPlaceTakesItsNameAsWritten) {
    put("tovek1.stk", "a student's own file");
    write_in_place(store_, "TOVEK1.STK", "state");
    EXPECT_EQ(contents("tovek1.stk"), "a student's own file");
    EXPECT_EQ(contents("TOVEK1.STK"), "state");
    HeldFile found = HeldFile::replaced;
    store_.open_held("TOVEK1.STK", found)->close();
    EXPECT_EQ(found, HeldFile::as_written);
    store_.remove_held("TOVEK1.STK");
    EXPECT_FALSE(fs::exists(root_ / "TOVEK1.STK"));
    EXPECT_EQ(contents("tovek1.stk"), "a student's own file");
}

// The return reads what the call wrote, however its file was dealt with meanwhile: left alone,
// written over in place (where the disk ignores the file's mode), or put out of its name.
TEST_F(DosFileStoreTest, HeldFileReadsBackAsThisRunWroteIt) {
    struct Meanwhile {
        std::string what;
        std::function<void()> done;
        HeldFile found;
    };
    const std::vector<Meanwhile> cases = {
        {"left alone", [] {}, HeldFile::as_written},
        {"written over in place", [&] { std::ofstream(root_ / "TOVEK1.STK") << "forged state"; },
         HeldFile::changed},
        {"replaced",
         [&] {
             put("forged.stk", "forged state");
             fs::rename(root_ / "forged.stk", root_ / "TOVEK1.STK");
         },
         HeldFile::replaced},
    };
    for (const Meanwhile& meanwhile : cases) {
        SCOPED_TRACE(meanwhile.what);
        write_in_place(store_, "TOVEK1.STK", "the caller's state");
        meanwhile.done();
        HeldFile found = HeldFile::as_written;
        auto file = store_.open_held("TOVEK1.STK", found);
        std::string text(64, ' ');
        text.resize(file->read(text.data(), text.size()));
        EXPECT_EQ(text, "the caller's state");
        EXPECT_EQ(found, meanwhile.found);
        store_.remove_held("TOVEK1.STK");
        EXPECT_EQ(fs::exists(root_ / "TOVEK1.STK"), meanwhile.found == HeldFile::replaced);
        fs::remove(root_ / "TOVEK1.STK");
    }
}

// A call stack file goes with its return whoever else may write to the folder, and leaves
// nothing beside it: at once where only this user changes the folder, taken aside first where
// others could put a file at its name.
TEST_F(DosFileStoreTest, HeldFileGoesWhoeverMayWriteToTheFolder) {
    for (fs::perms folder :
         {fs::perms::owner_all, fs::perms::all, fs::perms::all | fs::perms::sticky_bit}) {
        SCOPED_TRACE(static_cast<int>(folder));
        fs::permissions(root_, folder);
        const auto before = std::distance(fs::directory_iterator(root_), {});
        write_in_place(store_, "TOVEK1.STK", "the caller's state");
        EXPECT_EQ(store_.remove_held("TOVEK1.STK"), std::nullopt);
        EXPECT_EQ(std::distance(fs::directory_iterator(root_), {}), before);
    }
}

// A FIFO opens at once, however long its other end is in coming; its data reads as a file's
// does, and a stop asked for ends any wait on it. A wait that would not end takes the test
// down with it instead of hanging it.
TEST_F(DosFileStoreTest, FifoOpensAtOnceAndAStopEndsItsWaits) {
    ASSERT_EQ(::mkfifo((root_ / "PIPE").c_str(), 0600), 0);
    ::alarm(20);
    // The stop request holds this variable's address, so setting it further down reaches the store
    // without another call. No signal is ever sent here; the flag alone stands for one.
    volatile std::sig_atomic_t stop_requested = 0;
    StopSignals stop{&stop_requested, {}};
    sigemptyset(&stop.signals);
    sigaddset(&stop.signals, SIGTERM);
    store_.stop_when(stop);

    auto reading = store_.open("pipe", OpenMode::input);
    // A non-blocking open for writing fails when a FIFO has no reader, so a valid descriptor shows
    // that the store already has its reading end open.
    int writer = ::open((root_ / "PIPE").c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(::write(writer, "data", 4), 4);
    ::close(writer);
    char buffer[16];
    ASSERT_EQ(reading->read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(std::string(buffer, 4), "data");
    // With the only writer closed and its data used up, the FIFO reports its end as a file does,
    // with a count of 0.
    EXPECT_EQ(reading->read(buffer, sizeof buffer), 0u);
    reading->close();

    // This reader must exist before the store opens the writing end. Being non-blocking, it opens
    // without a writer, and the later read cannot hang.
    int reader = ::open((root_ / "PIPE").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto writing = store_.open("PIPE", OpenMode::append);
    writing->write("record");
    writing->close();
    ASSERT_EQ(::read(reader, buffer, sizeof buffer), 6);
    EXPECT_EQ(std::string(buffer, 6), "record");
    ::close(reader);

    stop_requested = 1;
    // Opening for input succeeds even with the stop already set; it is the read, with no writer
    // present, that throws. For output the open itself throws, because no reader is there.
    auto waiting = store_.open("PIPE", OpenMode::input);
    EXPECT_THROW(waiting->read(buffer, sizeof buffer), RunEnded);
    waiting.reset(); // no reader is left for the writing end to wait for
    EXPECT_THROW(store_.open("PIPE", OpenMode::output), RunEnded);
    ::alarm(0);
}

TEST(ErrorNumberOfErrno, MapsHostFailuresToLessonErrors) {
    // Several host codes share one lesson error, so the host's code cannot be recovered from the
    // number: EACCES, EPERM and EISDIR all become access_denied.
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
