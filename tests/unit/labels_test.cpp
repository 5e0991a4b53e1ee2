/*
 * Checks which label name a jump line yields, plain or computed. The fixture keeps one interpreter
 * for a whole test, so the counters a test sets stay in force for its later rows and decide which
 * name of a list is picked.
 */
#include "language/jumps.hpp"

#include "machine/failure.hpp"
#include "support/memory_file_store.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovek {
namespace {

struct NameCase {
    std::string line;
    std::string expected;
};

class LabelNameTest : public ::testing::Test {
  protected:
    void expect_names(const std::vector<NameCase>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE("'" + c.line + "'");
            EXPECT_EQ(label_name_of(state, c.line), c.expected);
        }
    }

    // The order matters: machine is built on host and disk, and state on machine, so each is
    // declared after what it uses.
    ScriptedHost host;
    MemoryFileStore disk;
    Machine machine{host, disk, MachineSettings{}};
    Interpreter state{machine};
};

TEST_F(LabelNameTest, PlainNameRunsFromTheSeventhCharacterToADot) {
    expect_names({
        {".goto start", "start"},
        {".got start", "tart"}, // one character between word and name loses a letter
        {".gotXYstart", "start"},
        {".goto ab .rest", "ab "},
        {".goto .rest", ""},
        {".goto ", ""},
        {".goto", ""},
        {".goto  Two Words", " Two Words"},
    });
}

// Counters count the names from 0, and a "(" makes the line computed even after the name. In
// ".goto start (2)" the tenth character is the r of start and counter 2 holds 0, so "rt (2)" is
// the first name of the list.
TEST_F(LabelNameTest, ComputedNameIsPickedByTheCounterFromTheTenthCharacter) {
    state.counters[2] = 0;
    state.counters[3] = 2;
    state.counters[4] = 3;
    state.counters[5] = 1;
    state.counters[0] = 1;
    expect_names({
        {".goto(2) zero.one.two", "zero"},
        {".goto(3) zero.one.two", "two"},
        {".goto(4) zero.one.two", ""}, // the list holds only three names
        {".goto(5) zero..two", ""},
        {".goto(5) zero.one.two", "one"},
        {".goto(x) zero.one.two", "one"}, // no digit: counter 0
        {".goto(2)", ""},
        {".goto start (3)", ""}, // "(" after the name: computed, list "rt (3)"
        {".goto start (2)", "rt (2)"},
    });
}

TEST_F(LabelNameTest, NegativeCounterSelectsNoName) {
    state.counters[6] = -1;
    expect_names({{".goto(6) zero.one", ""}});
    state.counters[6] = -32768;
    expect_names({{".goto(6) zero.one", ""}});
}

} // namespace
} // namespace tovek
