/*
 * Checks the dot commands that work on the interpreter's numbered counters, and one that sets the
 * record sheet's file. The two readers that pull a counter number and an amount out of a raw line
 * are called directly; the commands go through run_line and are judged by the state they leave in
 * the Interpreter.
 */
#include "language/counters.hpp"

#include "machine/failure.hpp"
#include "support/failure_number.hpp"
#include "support/line_run.hpp"
#include "support/memory_file_store.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tovek {
namespace {

struct ReaderCase {
    std::string line;
    int expected;
};

// Only one digit is taken, so "(12)" reads as 1. A blank or letter right after the parenthesis, or
// no parenthesis at all, gives 0 and not a failure.
TEST(CounterNumberOf, ReadsOneDigitRightAfterTheFirstOpening) {
    const std::vector<ReaderCase> cases = {
        {".inc (3),5", 3},  {".inc (12),5", 1}, {".inc 9 (4),2", 4},
        {".inc (5)(7)", 5}, {".inc (x),5", 0},  {".inc ( 3),5", 0},
        {".inc (", 0},      {".inc 3,5", 0},    {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.line + "'");
        EXPECT_EQ(counter_number_of(c.line), c.expected);
    }
}

TEST(AmountOf, ReadsTheDigitsRightAfterTheFirstComma) {
    const std::vector<ReaderCase> cases = {
        {".inc (1),25", 25}, {".inc (1),007", 7},       {".inc (1),12ab", 12},
        {".inc (1),3,4", 3}, {".inc (1),32767", 32767}, {".inc (1), 5", 0},
        {".inc (1),-5", 0},  {".inc (1),", 0},          {".inc (1)", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("'" + c.line + "'");
        EXPECT_EQ(amount_of(c.line), c.expected);
    }
}

TEST(AmountOf, DigitsWorthMoreThan32767AreAnOverflow) {
    EXPECT_EQ(failure_number([] { amount_of(".inc (1),32768"); }), error::overflow);
    EXPECT_EQ(failure_number([] { amount_of(".inc (1),100000"); }), error::overflow);
}

class CounterCommandTest : public ::testing::Test {
  protected:
    void run(const std::string& line) { run_line(state, line); }

    // Members are built in the order declared, so host and disk must stand before the machine made
    // from them, and the machine before the interpreter.
    ScriptedHost host;
    MemoryFileStore disk;
    Machine machine{host, disk, MachineSettings{}};
    Interpreter state{machine};
};

// The order shows at the 16-bit edge: -32768 - 1 wraps to 32767, which is no longer negative and
// stays. Raising to zero first would give 0. An amount of 0 still raises -5 to 0.
TEST_F(CounterCommandTest, DecWrapsBeforeItRaisesANegativeResultToZero) {
    state.counters[1] = -32768;
    run(".dec (1),1");
    EXPECT_EQ(state.counters[1], 32767);
    state.counters[2] = -5;
    run(".dec (2),0");
    EXPECT_EQ(state.counters[2], 0);
}

// A line of exactly ten characters, like ".resp 1234", gives an empty name; one of nine fails.
TEST_F(CounterCommandTest, RespTakesTheNameFromTheEleventhCharacter) {
    state.current_line = 4;
    run(".resp  xx SHEET.DAT");
    EXPECT_EQ(state.record_sheet_file, "SHEET.DAT");
    EXPECT_EQ(state.record_sheet_flag, 1);
    EXPECT_EQ(state.current_line, 5);
    run(".resp 1234");
    EXPECT_EQ(state.record_sheet_file, "");
    EXPECT_EQ(failure_number([this] { run(".resp 123"); }), error::illegal_function_call);
}

// Every moment of the clock seeds its own draw; over many moments every number from 1 to the
// amount turns up and nothing outside it does.
TEST(Ran, DrawsFromOneToTheAmountWhateverTheClockReads) {
    ScriptedHost host;
    MemoryFileStore disk;
    std::set<int> drawn;
    std::set<int> drawn_without_amount;
    // The clock is fixed in the settings a machine is built with, so each of the 600 seconds from
    // 9:00:00 to 9:09:59 needs its own machine and interpreter.
    for (int second = 0; second < 600; ++second) {
        MachineSettings settings;
        settings.frozen_clock = ClockReading{2026, 6, 15, 9, second / 60, second % 60};
        Machine machine{host, disk, settings};
        Interpreter state{machine};
        run_line(state, ".ran (4),6");
        drawn.insert(state.counters[4]);
        run_line(state, ".ran (5)");
        drawn_without_amount.insert(state.counters[5]);
    }
    EXPECT_EQ(drawn, (std::set<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(drawn_without_amount, std::set<int>{1});
}

} // namespace
} // namespace tovek
