#include "run/line_places.hpp"

#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace tovek {
namespace {

// What a run of MAIN.TVK leaves: how it ended, its screen and the line it was at; the lines it
// ran, as a run of lines read one by one counts them; whether a counted loop was given its place.
struct LoopRun {
    RunStatus status{};
    std::string message;
    std::string screen;
    int line = 0;
    uint64_t steps = 0;
    bool counted_loop_placed = false;
};

LoopRun run_of(const std::string& lesson, uint64_t max_steps, bool as_written) {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", lesson);
    LessonRun run(disk, "Ann\n", "MAIN.TVK");
    run.state.max_steps = max_steps;
    run.state.read_lines_as_written = as_written;
    const RunResult result = run.run();
    const auto& lines = run.state.decoded_lines;
    return {result.status,
            result.message,
            run.screen_text(),
            run.state.current_line,
            run.state.steps_run,
            std::any_of(lines.begin(), lines.end(), [](const DecodedLine& line) {
                return line.place == LinePlace::counting_up_loop ||
                       line.place == LinePlace::counting_down_loop;
            })};
}

struct LoopCase {
    const char* what;
    const char* lesson;
    bool is_counted_loop;
};

// A counted loop runs pass after pass at its own place; each must end, count its lines and stop
// at a step limit exactly as the same lines read as they run, one by one.
const LoopCase loop_cases[] = {
    {"counting down, out by the list",
     ".inc (1),5\n:top\n.dec (1),1\n.got (1) out\n.got  top\n"
     ":out\nout\n.print 1\n",
     true},
    {"counting down by more than is left",
     ".inc (1),7\n:top\n.dec (1),3\n.got (1) out\n"
     ".got  top\n:out\nout\n.print 1\n",
     true},
    {"counting up through the wrap to 0",
     ".inc (2),32000\n:top\n.inc (2),500\n.got (2) out\n"
     ".got  top\n:out\nout\n.print 2\n",
     true},
    {"a list whose first name is empty goes on round",
     ".inc (3),32767\n.inc (3),32767\n.inc (3),1\n:top\n.inc (3),1\n.got (3) .out\n"
     ".got  top\n:out\nout\n.print 3\n",
     true},
    {"a list name no label bears",
     ".inc (1),3\n:top\n.dec (1),1\n.got (1) out.nowhere\n"
     ".got  top\n:out\nout\n",
     true},
    {"a jump back past its change",
     ".inc (1),3\n:top\nround\n.dec (1),1\n.got (1) out\n"
     ".got  top\n:out\nout\n",
     false},
    {"nested loops",
     ".inc (2),3\n:outer\n.inc (1),4\n:inner\n.dec (1),1\n.got (1) done\n"
     ".got  inner\n:done\n.dec (2),1\n.got (2) finish\n.got  outer\n:finish\n"
     ".print 1 +\n.print 2\n",
     true},
};

void PrintTo(const LoopCase& loop, std::ostream* out) {
    *out << loop.what;
}

class CountedLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(CountedLoopTest, RunsAsItsLinesReadOneByOne) {
    const LoopCase& loop = GetParam();
    EXPECT_EQ(run_of(loop.lesson, 1, false).counted_loop_placed, loop.is_counted_loop);
    const uint64_t lines_run = run_of(loop.lesson, 0, true).steps;
    // A limit far past the run's end (so that a loop that never left would fail, not hang),
    // then one at every line of the first passes and of the last.
    std::vector<uint64_t> limits = {2 * lines_run + 1000};
    for (uint64_t limit = 1; limit <= lines_run + 1; ++limit) {
        if (limit <= 40 || limit + 5 >= lines_run) {
            limits.push_back(limit);
        }
    }
    for (const uint64_t limit : limits) {
        const LoopRun placed = run_of(loop.lesson, limit, false);
        const LoopRun read = run_of(loop.lesson, limit, true);
        SCOPED_TRACE(std::string(loop.what) + ", step limit " + std::to_string(limit));
        EXPECT_EQ(placed.status, read.status);
        EXPECT_EQ(placed.message, read.message);
        EXPECT_EQ(placed.screen, read.screen);
        EXPECT_EQ(placed.line, read.line);
    }
}

INSTANTIATE_TEST_SUITE_P(Loops, CountedLoopTest, ::testing::ValuesIn(loop_cases));

} // namespace
} // namespace tovek
