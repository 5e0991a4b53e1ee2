#include "run/causes.hpp"

#include "support/memory_file_store.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

namespace tovek {
namespace {

// Where a failure happened, in the words beside the screen: a line of the store is named by its
// file and line there; a line number that names no line of the program (as a damaged call stack
// file can leave it) names the program alone.
TEST(PlaceInWords, LineOfTheStoreOrTheProgramAlone) {
    ScriptedHost host;
    MemoryFileStore disk;
    Machine machine{host, disk, MachineSettings{}};
    Interpreter state{machine};
    LineOrigins origins;
    origins.files = {"LESSON.TVK", "PARTS.INC"};
    origins.lines = {{0, 1}, {1, 7}};
    state.line_origins = &origins;
    state.program_file = "LESSON.TVK";
    state.line_store = {"first", "copied"};
    struct Case {
        int current_line;
        std::string place;
    };
    for (const Case& line : std::vector<Case>{{1, "LESSON.TVK, line 1"},
                                              {2, "PARTS.INC, line 7"},
                                              {-6, "LESSON.TVK"},
                                              {3, "LESSON.TVK, line 3"}}) {
        SCOPED_TRACE(line.current_line);
        state.current_line = line.current_line;
        EXPECT_EQ(place_in_words(state), line.place);
    }
}

// Before a called program or the one to return to has opened, the words name the line that
// asked for it, kept as the call or the return began.
TEST(PlaceInWords, AProgramNotYetOpenedIsNamedAfterTheLineThatAskedForIt) {
    ScriptedHost host;
    MemoryFileStore disk;
    Machine machine{host, disk, MachineSettings{}};
    Interpreter state{machine};
    LineOrigins origins; // a new program's: nothing has opened
    state.line_origins = &origins;
    state.program_name = "PART2";
    state.asking_place = "PARTS.INC, line 7";
    state.line_text = ".call PART2";
    EXPECT_EQ(place_in_words(state), "PARTS.INC, line 7: calling 'PART2'");
    state.current_line = 4; // a return has the caller's line back already
    state.line_text = ".stop";
    EXPECT_EQ(place_in_words(state), "PARTS.INC, line 7: returning to 'PART2'");
}

} // namespace
} // namespace tovek
