#include "console/channels.hpp"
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
    work();
    std::optional<std::size_t> peak = status_kilobytes("VmHWM");
    if (!before || !peak || *peak < *before) {
        return std::nullopt;
    }
    return (*peak - *before) * 1024;
}

struct Outcome {
    RunResult result;
    std::string screen;
    std::optional<std::size_t> memory;
};

Outcome run_on(MemoryFileStore& disk, const std::string& keys) {
    Outcome outcome;
    outcome.memory = peak_growth([&] {
        LessonRun lesson(disk, keys, "LESSON.TVK");
        outcome.result = lesson.run();
        outcome.screen = lesson.screen_text();
    });
    return outcome;
}

void expect_within_bound(const Outcome& outcome) {
    if (outcome.memory) {
        EXPECT_LE(*outcome.memory, memory_allowance) << *outcome.memory / megabyte << " MB";
    }
}

const std::string report_end = "\n***** TOVEK RUN TERMINATED *****\n";

struct HugeLesson {
    std::string name;
    std::string pattern; // repeated to 100 MB
    std::string report;  // what the fatal report shows
};

// A lesson of 100 MB fills the line store before it is a tenth read: line 32768 has no number
// a lesson can reach, whether the lines are short or one line comes in 255-character pieces.
TEST(ResourceBounds, HundredMegabyteLessonEndsAtTheLastLineNumber) {
    const std::vector<HugeLesson> lessons = {
        {"short lines", "a line of the lesson\r\n",
         "FATAL ERROR IN LINE NUMBER  32767\n\nNUMERIC OVERFLOW"},
        {"one long line", "long line ", "FATAL ERROR IN LINE NUMBER  32767\n\nNUMERIC OVERFLOW"},
        {"labels", ":a label\r\n", "FATAL ERROR IN LINE NUMBER  32767\n\nNUMERIC OVERFLOW"},
    };
    for (const HugeLesson& huge : lessons) {
        SCOPED_TRACE(huge.name);
        MemoryFileStore disk;
        disk.put_repeated("LESSON.TVK", huge.pattern, 100 * megabyte);
        Outcome outcome = run_on(disk, "Ann\n");
        EXPECT_EQ(outcome.result.status, RunStatus::lesson_error);
        EXPECT_NE(outcome.screen.find(huge.report + report_end), std::string::npos)
            << outcome.screen;
        expect_within_bound(outcome);
        if (outcome.memory) {
            std::printf("%s: %zu KB\n", huge.name.c_str(), *outcome.memory / 1024);
        }
    }
}

} // namespace
} // namespace tovek
