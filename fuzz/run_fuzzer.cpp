// A whole headless run on arbitrary lesson bytes, files and keys, on a disk held in memory.
#include "fuzz_checks.hpp"
#include "fuzz_input.hpp"
#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"

#include <cstddef>
#include <cstdint>

namespace tovek {
namespace {
// Enough for loops, drills and calls to do their work; few enough to keep each run short.
constexpr uint64_t step_limit = 1000;

bool is_a_way_out(RunStatus status) {
    switch (status) {
    case RunStatus::lesson_ended:
    case RunStatus::lesson_error:
    case RunStatus::input_ended:
    case RunStatus::step_limit:
        return true;
    case RunStatus::no_interface: // the scripted host is always there
    case RunStatus::interrupted:
        return false;
    }
    return false;
}
} // namespace
} // namespace tovek

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace tovek;
    FuzzInput input = split_fuzz_input({reinterpret_cast<const char*>(data), size});
    MemoryFileStore disk;
    put_on_disk(input, disk);
    {
        LessonRun lesson(disk, input.keys.value_or("Ann\n"), "LESSON.TVK", "DIR;OTHER\\");
        lesson.state.max_steps = step_limit;
        RunResult result = lesson.run();
        require(is_a_way_out(result.status), "the run ends in one of its ways out");
        const Screen& screen = lesson.machine.screen;
        require(screen.cursor_row() >= 1 && screen.cursor_row() <= Screen::rows &&
                    screen.cursor_column() >= 1 && screen.cursor_column() <= screen.width(),
                "the cursor stays on the screen");
        require(disk.open_files() == 0, "the end of the run closes every file");
    }
    return 0;
}
