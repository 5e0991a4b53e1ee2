#include "machine/channels.hpp"
#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tovek {
namespace {

constexpr std::size_t megabyte = 1024 * 1024;

// The most memory a run of a huge input may take beyond what the process held before it: the
// line store at its fullest (32767 lines of up to 255 characters) and one page of the pager,
// with room to spare, but far less than the inputs themselves.
constexpr std::size_t memory_bound = 48 * megabyte;

// Under AddressSanitizer freed memory stays resident for a while (its quarantine, 256 MB by
// default), so the process's peak says less there.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t memory_allowance = memory_bound + 256 * megabyte;
#else
constexpr std::size_t memory_allowance = memory_bound;
#endif

std::optional<std::size_t> status_kilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == field + ":") {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return std::nullopt;
}

// How far the process's resident memory rose above its level at the start while `work` ran,
// from the kernel's own accounting (the peak is reset first); nullopt where it cannot tell.
std::optional<std::size_t> peak_growth(const std::function<void()>& work) {
    std::ofstream("/proc/self/clear_refs") << "5"; // restart the peak from here
    std::optional<std::size_t> before = status_kilobytes("VmRSS");
    std::optional<std::size_t> peak_before = status_kilobytes("VmHWM");
    work();
    std::optional<std::size_t> peak = status_kilobytes("VmHWM");
    bool restarted = before && peak_before && *peak_before <= *before + 1024;
    if (!restarted || !peak || *peak < *before) {
        return std::nullopt;
    }
    return (*peak - *before) * 1024;
}

struct Outcome {
    RunResult result;
    std::string screen;
    std::optional<std::size_t> memory;
    std::size_t keys_left = 0;
};

Outcome run_on(MemoryFileStore& disk, const std::string& keys) {
    Outcome outcome;
    outcome.memory = peak_growth([&] {
        LessonRun lesson(disk, keys, "LESSON.TVK");
        outcome.result = lesson.run();
        outcome.screen = lesson.screen_text();
        outcome.keys_left = lesson.host.bytes_left();
    });
    return outcome;
}

void expect_within_bound(const Outcome& outcome) {
    if (outcome.memory) {
        EXPECT_LE(*outcome.memory, memory_allowance) << *outcome.memory / megabyte << " MB";
    }
}

std::string numbered_lines(const std::string& before, const std::string& after, int count) {
    std::string lines;
    for (int number = 1; number <= count; ++number) {
        lines += before + std::to_string(number) + after + "\r\n";
    }
    return lines;
}

const std::string report_end = "\n***** TOVEK RUN TERMINATED *****\n";
const std::string last_line_report =
    "FATAL ERROR IN LINE NUMBER  32767\n\nNUMERIC OVERFLOW" + report_end;

struct HugeLesson {
    std::string name;
    std::function<void(MemoryFileStore&)> make;
};

// Past 32767 lines a line has no number a lesson could reach, so the load ends there through
// the report, long before a lesson of 100 MB is read: whether its lines are short, or one line
// comes in 255-character pieces, or each line is a label or a variable of its own.
TEST(ResourceBounds, HugeLessonEndsAtTheLastLineNumber) {
    const std::vector<HugeLesson> lessons = {
        {"100 MB of short lines",
         [](MemoryFileStore& disk) {
             disk.put_repeated("LESSON.TVK", "a line of the lesson\r\n", 100 * megabyte);
         }},
        {"one line of 100 MB",
         [](MemoryFileStore& disk) {
             disk.put_repeated("LESSON.TVK", "long line ", 100 * megabyte);
         }},
        {"100,000 labels",
         [](MemoryFileStore& disk) {
             disk.put("LESSON.TVK", numbered_lines(":label ", "", 100000));
         }},
        {"100,000 variables",
         [](MemoryFileStore& disk) {
             disk.put("LESSON.TVK", numbered_lines(".<v", ">=value", 100000));
         }},
    };
    for (const HugeLesson& huge : lessons) {
        SCOPED_TRACE(huge.name);
        MemoryFileStore disk;
        huge.make(disk);
        Outcome outcome = run_on(disk, "Ann\n");
        EXPECT_EQ(outcome.result.status, RunStatus::lesson_error);
        EXPECT_NE(outcome.screen.find(last_line_report), std::string::npos) << outcome.screen;
        expect_within_bound(outcome);
    }
}

// A line of 1 MB is a lesson of some four thousand pieces, each shown as text.
TEST(ResourceBounds, MegabyteLineRunsInPieces) {
    MemoryFileStore disk;
    disk.put("LESSON.TVK", std::string(megabyte, 'x') + "\r\nthe end\r\n");
    Outcome outcome = run_on(disk, "Ann\n");
    EXPECT_EQ(outcome.result.status, RunStatus::lesson_ended);
    EXPECT_NE(outcome.screen.find("xxxxx\nthe end\n"), std::string::npos) << outcome.screen;
    expect_within_bound(outcome);
}

// Typing goes on after 255 characters, but the line holds no more of them.
TEST(ResourceBounds, MegabyteAnswerKeepsItsFirst255Characters) {
    MemoryFileStore disk;
    disk.put("LESSON.TVK", ".cle\r\n.accept <answer>\r\n.cle\r\n<answer>\r\n");
    Outcome outcome = run_on(disk, "Ann\n" + std::string(megabyte, 'a') + "\n");
    EXPECT_EQ(outcome.result.status, RunStatus::lesson_ended);
    const std::string row(80, 'a');
    // longer than the row, the answer shown at column 1 starts on the next row
    const std::string shown =
        "\n" + row + "\n" + row + "\n" + row + "\n" + std::string(15, 'a') + "\n\n";
    EXPECT_EQ(outcome.screen.substr(0, shown.size()), shown);
    expect_within_bound(outcome);
}

struct HugeNotes {
    std::string name;
    std::string pattern; // repeated to 100 MB
};

// The pager reads a page at a time: three pages of a 100 MB file and back to the lesson,
// whatever its lines look like.
TEST(ResourceBounds, PagerStreamsHundredMegabyteFile) {
    const std::vector<HugeNotes> notes = {
        {"short lines", "a line of the notes\r\n"},
        {"one line of 100 MB", "notes without end "},
    };
    for (const HugeNotes& huge : notes) {
        SCOPED_TRACE(huge.name);
        MemoryFileStore disk;
        disk.put("LESSON.TVK", ".tex      NOTES.TXT\r\nback in the lesson\r\n");
        disk.put_repeated("NOTES.TXT", huge.pattern, 100 * megabyte);
        Outcome outcome = run_on(disk, "Ann\nNNX");
        EXPECT_EQ(outcome.result.status, RunStatus::lesson_ended);
        EXPECT_EQ(outcome.keys_left, 0u);
        EXPECT_EQ(outcome.screen.substr(0, 19), "back in the lesson\n");
        expect_within_bound(outcome);
    }
}

// A lesson that copies itself opens one file more at each level until the channels run out:
// the report says "too many files", and every file is closed again.
TEST(ResourceBounds, LessonCopyingItselfRunsOutOfChannels) {
    MemoryFileStore disk;
    disk.put("LESSON.TVK", ".copy LESSON.TVK\r\n");
    Outcome outcome = run_on(disk, "Ann\n");
    EXPECT_EQ(outcome.result.status, RunStatus::lesson_error);
    EXPECT_NE(outcome.screen.find("FATAL ERROR IN LINE NUMBER  0\n\nINTERNAL ERROR NUMBER  67" +
                                  report_end),
              std::string::npos)
        << outcome.screen;
    EXPECT_EQ(disk.most_open_files(), Channels::open_limit);
    EXPECT_EQ(disk.open_files(), 0);
}

} // namespace
} // namespace tovek
