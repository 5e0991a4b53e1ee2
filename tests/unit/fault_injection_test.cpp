#include "frontends/headless/headless_front_end.hpp"
#include "frontends/native/signals.hpp"
#include "support/faulty_file_store.hpp"
#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tovek {
namespace {

// Two records, then a call whose return deletes the call stack file. Every kind of file
// operation happens at a line of its own.
const std::string main_lesson = ".cle\n"
                                ".response SHEET.TXT\n"
                                ".mark\n"
                                ".mark\n"
                                ".call SUB.TVK\n"
                                "done\n";

// Where a failing operation strikes, and what the run must have left behind.
struct Place {
    std::string name;
    FileOperation operation;
    int nth;
    std::string report_head; // the report's line number and line
    int records_kept;
};

// Counted over the whole run: opens are the lesson, the sheet twice, the call stack file (under
// its temporary name), the called lesson, the call stack file again and the lesson again.
// Each small file is read twice (its bytes, then the end); closes follow the opens, and each
// record is one write.
const std::vector<Place> places = {
    {"OpenOfTheSecondRecord", FileOperation::open, 3, "FATAL ERROR IN LINE NUMBER  4\n.mark\n", 1},
    {"ReadOfTheLesson", FileOperation::read, 1, "FATAL ERROR IN LINE NUMBER  0\n\n", 0},
    {"WriteOfTheSecondRecord", FileOperation::write, 2, "FATAL ERROR IN LINE NUMBER  4\n.mark\n",
     1},
    {"CloseOfTheSecondRecord", FileOperation::close, 3, "FATAL ERROR IN LINE NUMBER  4\n.mark\n",
     2},
    {"DeleteOfTheCallStackFile", FileOperation::remove, 1, "FATAL ERROR IN LINE NUMBER  5\n.sto\n",
     2},
    {"RenameOfTheCallStackFile", FileOperation::rename, 1,
     "FATAL ERROR IN LINE NUMBER  5\n.call SUB.TVK\n", 2},
};

struct HostError {
    std::string name;
    int host_errno;
    std::string kind_line;
};

const std::vector<HostError> host_errors = {
    {"NoSpace", ENOSPC, "INTERNAL ERROR NUMBER  61"},
    {"ReadOnly", EROFS, "INTERNAL ERROR NUMBER  70"},
    {"AccessDenied", EACCES, "INTERNAL ERROR NUMBER  75"},
    {"TooManyFiles", EMFILE, "INTERNAL ERROR NUMBER  67"},
    {"InputOutput", EIO, "INTERNAL ERROR NUMBER  57"},
    {"NoMemory", ENOMEM, "OUT OF MEMORY"},
};

// The record that one ".mark" of this lesson appends, taken from a run without faults.
std::string one_record() {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", ".response SHEET.TXT\n.mark\n");
    LessonRun lesson(disk, "Ann\n", "MAIN.TVK");
    lesson.run();
    return disk.contents("SHEET.TXT").value_or("");
}

std::string repeated(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) {
        all += text;
    }
    return all;
}

void PrintTo(const Place& place, std::ostream* out) {
    *out << place.name;
}

void PrintTo(const HostError& host_error, std::ostream* out) {
    *out << host_error.name;
}

class FaultInjection : public ::testing::TestWithParam<std::tuple<Place, HostError>> {};

// The run ends through the fatal report with the error's number, no file stays open, and the
// record sheet holds whole records only: those written before the fault.
TEST_P(FaultInjection, EndsInTheReportAndKeepsWholeRecords) {
    const auto& [place, host_error] = GetParam();
    MemoryFileStore disk;
    disk.put("MAIN.TVK", main_lesson);
    disk.put("SUB.TVK", ".sto\n");
    FaultyFileStore faulty(disk);
    faulty.fail(place.operation, place.nth, host_error.host_errno);
    LessonRun lesson(faulty, "Ann\n", "MAIN.TVK");

    RunResult result = lesson.run();

    EXPECT_EQ(result.status, RunStatus::lesson_error);
    EXPECT_NE(lesson.screen_text().find(place.report_head + host_error.kind_line +
                                        "\n***** TOVEK RUN TERMINATED *****\n"),
              std::string::npos)
        << lesson.screen_text();
    EXPECT_EQ(disk.open_files(), 0);
    const std::string record = one_record();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(disk.contents("SHEET.TXT").value_or(""), repeated(record, place.records_kept));
}

INSTANTIATE_TEST_SUITE_P(EveryOperationAndHostError, FaultInjection,
                         ::testing::Combine(::testing::ValuesIn(places),
                                            ::testing::ValuesIn(host_errors)),
                         [](const auto& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

struct Ending {
    std::string name;
    std::string lesson;
    std::string part; // a file the lesson copies in or shows
    RunStatus status;
    std::string shown;
};

// A file still open when the run ends is closed on the way out; a host that fails that close
// does not change how the run ends, and the file is let go all the same.
TEST(FaultInjectionAtTheEnd, FailedCloseOnTheWayOutKeepsTheEnding) {
    const std::vector<Ending> endings = {
        {"keys end at the page bar", ".tex      PART.TXT\n", repeated("a line\n", 30),
         RunStatus::input_ended, "N-NEXT PAGE"},
        {"fatal report while a copied file loads", ".copy PART.TXT\n", ".define\n",
         RunStatus::lesson_error, "***** TOVEK RUN TERMINATED *****"},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        MemoryFileStore disk;
        disk.put("LESSON.TVK", ending.lesson);
        disk.put("PART.TXT", ending.part);
        FaultyFileStore faulty(disk);
        faulty.fail(FileOperation::close, 2, EIO); // the first close after the lesson's load
        LessonRun lesson(faulty, "Ann\n", "LESSON.TVK");

        RunResult result{};
        EXPECT_NO_THROW(result = lesson.run());

        EXPECT_EQ(result.status, ending.status);
        EXPECT_NE(lesson.screen_text().find(ending.shown), std::string::npos)
            << lesson.screen_text();
        EXPECT_EQ(disk.open_files(), 0);
    }
}

// Without a fault the same lesson runs to its end: the places above are where they say.
TEST(FaultInjectionLesson, RunsToItsEndWithoutAFault) {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", main_lesson);
    disk.put("SUB.TVK", ".sto\n");
    FaultyFileStore counted(disk);
    LessonRun lesson(counted, "Ann\n", "MAIN.TVK");

    EXPECT_EQ(lesson.run().status, RunStatus::lesson_ended);
    EXPECT_EQ(counted.calls(FileOperation::open), 7);
    EXPECT_EQ(counted.calls(FileOperation::remove), 1);
    EXPECT_EQ(counted.calls(FileOperation::rename), 1);
    EXPECT_EQ(disk.contents("SHEET.TXT"), repeated(one_record(), 2));
    EXPECT_FALSE(disk.holds("TOVEK1.STK"));
}

// A screen dump that cannot be written is a failure of the run, said in words, not a silent
// success.
TEST(FaultInjectionLesson, ScreenDumpThatCannotBeWrittenFailsTheRun) {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", "Hello.\n");
    ScriptedHost host("Ann\n");
    SessionOptions options;
    options.machine.command_tail = "MAIN.TVK";
    options.dump_screen_file = "/nonexistent/folder/screen.txt";

    RunResult result = run_session(host, disk, options);
    EXPECT_EQ(result.status, RunStatus::lesson_error);
    EXPECT_EQ(result.message, "cannot write the screen dump /nonexistent/folder/screen.txt: "
                              "No such file or directory");
}

// A failure in a graphics mode is reported in pixels; without the console fonts the report
// cannot be drawn, and the run ends saying so instead of aborting.
TEST(FaultInjectionLesson, ReportWithoutFontsEndsTheRunWithTheFontsProblem) {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", ".mode=HIGR\n.pos (99,1)\n");
    ScriptedHost host("Ann\n", "/nonexistent/consolefonts");
    MachineSettings settings;
    settings.command_tail = "MAIN.TVK";
    Machine machine(host, disk, settings);
    Interpreter state(machine);

    RunResult result = run_protected(state);
    EXPECT_EQ(result.status, RunStatus::lesson_error);
    EXPECT_NE(result.message.find("cannot read the console font"), std::string::npos)
        << result.message;
    EXPECT_EQ(disk.open_files(), 0);
}

namespace fs = std::filesystem;

using Files = std::vector<std::pair<std::string, std::string>>;

// A headless run on the real disk in a child process, whose standard input, output and error
// are pipes that the test holds, as a script would hold them.
class HeadlessChild {
  public:
    // With `stop_first`, a stop signal comes in just before the run starts.
    explicit HeadlessChild(const Files& files, bool stop_first = false) : folder_(make_folder()) {
        for (const auto& [name, bytes] : files) {
            std::ofstream(folder_ / name, std::ios::binary) << bytes;
        }
        int keys[2];
        int out[2];
        int err[2];
        // The keys go through a socket, so that typing to a child that has gone fails
        // instead of raising SIGPIPE in the test.
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, keys) != 0 || ::pipe(out) != 0 ||
            ::pipe(err) != 0) {
            throw std::runtime_error("no pipes");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(keys[0], STDIN_FILENO);
            ::dup2(out[1], STDOUT_FILENO);
            ::dup2(err[1], STDERR_FILENO);
            for (int end : {keys[0], keys[1], out[0], out[1], err[0], err[1]}) {
                ::close(end);
            }
            ::_exit(run_in(folder_, stop_first));
        }
        ::close(keys[0]);
        ::close(out[1]);
        ::close(err[1]);
        keys_ = keys[1];
        out_ = out[0];
        err_ = err[0];
    }
    ~HeadlessChild() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        for (int end : {keys_, out_, err_}) {
            if (end >= 0) {
                ::close(end);
            }
        }
        fs::remove_all(folder_);
    }
    HeadlessChild(const HeadlessChild&) = delete;
    HeadlessChild& operator=(const HeadlessChild&) = delete;

    void type(const std::string& keys) const {
        EXPECT_EQ(::send(keys_, keys.data(), keys.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(keys.size()));
    }
    // Reads the transcript until it holds `text`; false when the output ends first.
    bool wait_for_output(const std::string& text) {
        char chunk[4096];
        while (transcript_.find(text) == std::string::npos) {
            ssize_t got = ::read(out_, chunk, sizeof chunk);
            if (got <= 0) {
                return false;
            }
            transcript_.append(chunk, static_cast<std::size_t>(got));
        }
        return true;
    }
    void stop_reading_output() {
        ::close(out_);
        out_ = -1;
    }
    void send(int signal_number) const { ::kill(pid_, signal_number); }

    // The exit status; -1 when the child was killed, or did not exit within ten seconds (it is
    // killed then).
    int wait_for_exit() {
        int status = 0;
        for (int tries = 0; tries < 1000; ++tries) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                waited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        return -1;
    }
    std::string error_output() const {
        std::string text;
        char chunk[4096];
        for (ssize_t got; (got = ::read(err_, chunk, sizeof chunk)) > 0;) {
            text.append(chunk, static_cast<std::size_t>(got));
        }
        return text;
    }
    std::string file(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    static fs::path make_folder() {
        std::string pattern = (fs::temp_directory_path() / "tovek-child-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no folder");
        }
        return pattern;
    }
    // As the command line runs it: the message, if any, on standard error.
    static int run_in(const fs::path& folder, bool stop_first) {
        fs::current_path(folder);
        if (stop_first) {
            catch_stop_signals();
            std::raise(SIGTERM);
        }
        FrontEndOptions options;
        options.session.machine.frozen_clock = ClockReading{};
        options.session.machine.command_tail = "lesson.tvk";
        options.session.dump_screen_file = (folder / "screen.txt").string();
        RunResult result = run_headless(options);
        if (!result.message.empty()) {
            std::string line = "tovek: " + result.message + "\n";
            [[maybe_unused]] ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
        }
        return static_cast<int>(result.status);
    }

    fs::path folder_;
    pid_t pid_ = -1;
    bool waited_ = false;
    int keys_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string transcript_;
};

std::string numbered_lines(int count) {
    std::string lines;
    for (int number = 1; number <= count; ++number) {
        lines += "note " + std::to_string(number) + "\r\n";
    }
    return lines;
}

// A stop signal while the lesson waits at the page bar, a text file open, ends the run with
// status 130 through its own way out: the file is closed and the screen dump written.
TEST(FaultFromOutside, StopSignalEndsTheRunWithStatus130) {
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal_number);
        HeadlessChild child(Files{{"lesson.tvk", ".tex      NOTES.TXT\nnever shown\n"},
                                  {"NOTES.TXT", numbered_lines(30)}});
        child.type("Ann\n");
        ASSERT_TRUE(child.wait_for_output("N-NEXT PAGE  F-FIRST PAGE  X-END"));
        // The bar is written just before the wait for a key; let the child reach the wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        child.send(signal_number);
        EXPECT_EQ(child.wait_for_exit(), 130);
        EXPECT_EQ(child.error_output(), "tovek: interrupted\n");
        EXPECT_NE(child.file("screen.txt").find("note 21"), std::string::npos);
    }
}

// A stop that comes in before the first wait for a key is not lost while the run waits.
TEST(FaultFromOutside, StopSignalBeforeTheWaitEndsTheRun) {
    HeadlessChild child(Files{{"lesson.tvk", "never shown\n"}}, true);
    EXPECT_EQ(child.wait_for_exit(), 130);
    EXPECT_EQ(child.error_output(), "tovek: interrupted\n");
}

// When the reader of the transcript goes away, the run ends at its next write, quietly, with
// status 1 (it did not reach the lesson's end), its files closed and the screen dump written.
TEST(FaultFromOutside, ClosedTranscriptPipeEndsTheRunQuietly) {
    HeadlessChild child(Files{{"lesson.tvk", ".response SHEET.TXT\n.mark\n:again\nmore text\n"
                                             ".goto again\n"}});
    ASSERT_TRUE(child.wait_for_output("ENTER YOUR NAME ? "));
    child.stop_reading_output();
    child.type("Ann\n");
    EXPECT_EQ(child.wait_for_exit(), 1);
    EXPECT_EQ(child.error_output(), "");
    EXPECT_NE(child.file("screen.txt").find("more text"), std::string::npos);
    EXPECT_NE(child.file("SHEET.TXT").find("NAME.....Ann\r\n"), std::string::npos);
}

} // namespace
} // namespace tovek