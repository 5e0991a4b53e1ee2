// The return from a call on an arbitrary call stack file: the called lesson says ".sto" at
// depth 1, and whatever TOVEK1.STK holds, the run must end in one of its ways out; a file that
// cannot be read back whole ends it through the fatal report.
#include "fuzz_checks.hpp"
#include "language/calls.hpp"
#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tovek {
namespace {
constexpr uint64_t step_limit = 200;

// The program that made the call: labels, a drill and a block for the saved state to point
// into. It is on the disk under the name the golden lessons' call stack files give too. It
// calls nothing again, so only a return that failed can leave TOVEK1.STK behind.
const std::string caller = ":top\r\n"
                           ".define drill\r\n"
                           "in the drill\r\n"
                           ".end\r\n"
                           ".inc (1),1\r\n"
                           ".if count(1)\r\n"
                           "where the call was\r\n"
                           "back in the block\r\n"
                           ".else\r\n"
                           "the other branch\r\n"
                           ".enddo\r\n"
                           ".perform drill\r\n"
                           ".goto top\r\n";
} // namespace
} // namespace tovek

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace tovek;
    MemoryFileStore disk;
    disk.put("CALLER.TVK", caller);
    disk.put("lesson.tvk", caller);
    disk.put("LESSON.TVK", ".sto\r\n");
    const std::string stack_file = call_stack_file_name(1);
    disk.put(stack_file, std::string(reinterpret_cast<const char*>(data), size));
    {
        LessonRun lesson(disk, "Ann\n", "LESSON.TVK");
        lesson.state.call_depth = 1; // as the caller's ".cal" left it
        lesson.state.suspended_drills.push_back({});
        lesson.state.max_steps = step_limit;
        RunResult result = lesson.run();
        require(result.status != RunStatus::interrupted, "nothing interrupts the run");
        if (disk.holds(stack_file)) {
            require(result.status == RunStatus::lesson_error &&
                        lesson.screen_text().find("***** TOVEK RUN TERMINATED *****") !=
                            std::string::npos,
                    "a call stack file that is not read back ends in the fatal report");
        }
        require(disk.open_files() == 0, "the end of the run closes every file");
    }
    return 0;
}
