// The loader on arbitrary lesson bytes, with arbitrary files for ".copy" to bring in.
#include "fuzz_checks.hpp"
#include "fuzz_input.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "run/lesson_check.hpp"
#include "run/loader.hpp"
#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"

#include <cstddef>
#include <cstdint>

namespace tovek {
namespace {

bool starts_with(const std::string& text, std::string_view prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// What a finished load promises about the line store and the tables.
void check_loaded(const Interpreter& state) {
    require(state.line_count() <= 32767, "the line numbers fit a 16-bit integer");
    require(state.current_line == 1 && state.file_channel == 1, "the load ends at line 1");
    for (const std::string& line : state.line_store) {
        require(line.empty() || line.back() != ' ', "no stored line ends in a blank");
        std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos) {
            require(line[first] != '%', "load-time comments are dropped");
            require(line.compare(first, 5, ".copy") != 0, "copy lines are replaced");
            require(first == 0 || (line[first] != '.' && line[first] != ':'),
                    "dot and colon lines are stored without indentation");
        }
    }
    for (const TableEntry& label : state.label_table) {
        const std::string& line = state.stored_line(label.line);
        require(starts_with(line, ":") && line.substr(1) == label.name,
                "a label names its own line");
    }
    for (const TableEntry& drill : state.drill_table) {
        const std::string& line = state.stored_line(drill.line);
        require(starts_with(line, ".define") && without_first(line, 8) == drill.name,
                "a drill names its own line");
    }
}

} // namespace
} // namespace tovek

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace tovek;
    FuzzInput input = split_fuzz_input({reinterpret_cast<const char*>(data), size});
    MemoryFileStore disk;
    put_on_disk(input, disk);
    {
        LessonRun lesson(disk, "", "LESSON.TVK");
        Interpreter& state = lesson.state;
        state.program_file = "LESSON.TVK";
        state.program_name = state.program_file;
        try {
            load_program(state);
            require(disk.open_files() == 0, "a finished load leaves no file open");
            check_loaded(state);
        } catch (const Failure&) {
            // Ends in the fatal report; what matters is that the files close below.
        }
        state.machine.channels.close_all_files();
    }
    require(disk.open_files() == 0, "every file is closed");
    // The lesson check loads the same bytes, and the programs they call, and says where.
    for (const Finding& finding : check_lessons(disk, MachineSettings{}, {"LESSON.TVK"})) {
        require(!finding.file.empty() && finding.line >= 0 && !finding.message.empty(),
                "a finding says where and what");
    }
    require(disk.open_files() == 0, "a check leaves no file open");
    return 0;
}
