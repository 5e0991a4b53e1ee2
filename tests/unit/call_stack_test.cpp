/*
 * Checks how the state of a calling lesson is written to a call stack file and read back, on a
 * disk held in memory. The earlier tests call the naming, saving and restoring functions directly
 * on an interpreter, with good, damaged and missing files. The later ones run a whole lesson that
 * makes a call, while the store refuses one step of the writing, and then look at the run's
 * status, its screen and the names left on the disk.
 */
#include "language/calls.hpp"

#include "machine/failure.hpp"
#include "support/faulty_file_store.hpp"
#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace tovek {
namespace {

// The order of the members matters: the machine is built from the host and the disk, and the
// interpreter from the machine.
class CallStackTest : public ::testing::Test {
  protected:
    ScriptedHost host;
    MemoryFileStore disk;
    Machine machine{host, disk, MachineSettings{}};
    Interpreter state{machine};

    // Gives the error number of a failed restore, or 0 when it finished. Exceptions other than
    // Failure pass through and fail the test.
    int restore_failure() {
        try {
            restore_caller_state(state);
        } catch (const Failure& failure) {
            return failure.number();
        }
        return 0;
    }
};

TEST(CallStackFileName, LastDigitOfTheDepth) {
    EXPECT_EQ(call_stack_file_name(1), "TOVEK1.STK");
    EXPECT_EQ(call_stack_file_name(9), "TOVEK9.STK");
    EXPECT_EQ(call_stack_file_name(10), "TOVEK0.STK");
}

TEST(CallStackFileName, KeptInTheRunsFolderForThem) {
    ScriptedHost host;
    MemoryFileStore disk;
    Machine machine{host, disk, MachineSettings{}};
    Interpreter state{machine};
    // With no folder set, the place is the bare name. Once one is set, it is put in front with a
    // slash.
    EXPECT_EQ(call_stack_file_place(state, 1), "TOVEK1.STK");
    state.call_stack_folder = "/home/ann/tovek";
    EXPECT_EQ(call_stack_file_place(state, 10), "/home/ann/tovek/TOVEK0.STK");
}

// The saved state comes back after quoted names with commas, blanks and double quotes, and
// the file is gone afterwards; the tables are left for the reload to rebuild.
TEST_F(CallStackTest, SavedStateComesBack) {
    state.program_file = "DIR\\CALLER.TVK";
    state.current_line = 42;
    state.if_depth = 3;
    state.if_taken = {1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    state.record_sheet_flag = 1;
    state.fold_answers = 7;
    state.label_table = {{"a, b", 4}, {"say \"hi\", you", 9}};
    state.drill_table = {{" \"", 12}};
    save_caller_state(state);
    EXPECT_EQ(state.call_depth, 1);
    ASSERT_TRUE(disk.holds("TOVEK1.STK"));

    // Copied after the save and before the changes below, so the checks compare with what was
    // saved.
    const Interpreter saved = state;
    // Each field gets a value other than the saved one, so a restore that skipped it would be
    // noticed.
    state.current_line = 0;
    state.if_depth = 0;
    state.if_taken.fill(0);
    state.record_sheet_flag = 0;
    state.fold_answers = 0;
    state.program_file = "OTHER.TVK";
    state.program_name = "OTHER";
    state.path_position = 5;
    state.line_store = {"called"};
    restore_caller_state(state);

    EXPECT_EQ(state.program_file, saved.program_file);
    // Compared with the saved program_file on purpose: the restore is expected to give both fields
    // that same name.
    EXPECT_EQ(state.program_name, saved.program_file);
    EXPECT_EQ(state.current_line, saved.current_line);
    EXPECT_EQ(state.if_depth, saved.if_depth);
    EXPECT_EQ(state.if_taken, saved.if_taken);
    EXPECT_EQ(state.record_sheet_flag, saved.record_sheet_flag);
    EXPECT_EQ(state.fold_answers, saved.fold_answers);
    EXPECT_EQ(state.file_channel, 1);
    EXPECT_EQ(state.path_position, 0);
    EXPECT_TRUE(state.line_store.empty());
    // The file held two labels and one drill, so empty tables show that the restore read past them
    // without keeping them.
    EXPECT_TRUE(state.label_table.empty());
    EXPECT_TRUE(state.drill_table.empty());
    EXPECT_FALSE(disk.holds("TOVEK1.STK"));
    EXPECT_FALSE(machine.channels.is_open(1));
}

// Stands for the ten if_taken values, one to a line, for files that must be well formed up to or
// beyond them.
std::string ten_flags() {
    std::string flags;
    for (int flag = 0; flag < 10; ++flag) {
        flags += "0\r\n";
    }
    return flags;
}

struct DamagedFile {
    std::string name;
    std::string content;
    int error;
};

// The rows are files cut short or holding one bad value. The program file comes first, then a line
// starting with the line number and the block depth; a whole file ends with four reserved numbers
// after the flags. A line number of 40000 overflows, and a depth of 11 or -1 is an illegal
// function call. The last row has all its parts, yet its unquoted name of 256 characters must
// still end in input_past_end.
const std::vector<DamagedFile> damaged_files = {
    {"empty", "", error::input_past_end},
    {"ends in the counts", "\"A.TVK\"\r\n5,0,0\r\n", error::input_past_end},
    {"ends in the labels", "\"A.TVK\"\r\n5,0,0,0,3\r\n0,1\r\n2,\"x\"\r\n", error::input_past_end},
    {"ends before the reserved numbers", "\"A.TVK\"\r\n5,0,0,0,0\r\n0,1\r\n" + ten_flags(),
     error::input_past_end},
    {"line number too big", "\"A.TVK\"\r\n40000,0,0,0,0\r\n0,1\r\n" + ten_flags() + "0,0,0,0\r\n",
     error::overflow},
    {"block depth past ten", "\"A.TVK\"\r\n5,11,0,0,0\r\n0,1\r\n" + ten_flags() + "0,0,0,0\r\n",
     error::illegal_function_call},
    {"negative block depth", "\"A.TVK\"\r\n5,-1,0,0,0\r\n0,1\r\n" + ten_flags() + "0,0,0,0\r\n",
     error::illegal_function_call},
    {"program file of 256 characters without quotes",
     std::string(256, 'A') + "\r\n5,0,0,0,0\r\n0,1\r\n" + ten_flags() + "0,0,0,0\r\n",
     error::input_past_end},
};

// A damaged file ends the run through the report with a number, never with a crash.
TEST_F(CallStackTest, DamagedFileFails) {
    // Depth 1 selects TOVEK1.STK. It is set once for all rows, so the loop counts on a failed
    // restore leaving it alone.
    state.call_depth = 1;
    for (const DamagedFile& damaged : damaged_files) {
        SCOPED_TRACE(damaged.name);
        // A restore that failed midway may have left its channel open, which must not disturb the
        // next row.
        machine.channels.close_all_files();
        disk.put("TOVEK1.STK", damaged.content);
        EXPECT_EQ(restore_failure(), damaged.error);
    }
}

TEST_F(CallStackTest, MissingFileIsNotFound) {
    // Depth 2 looks for TOVEK2.STK; the file of depth 1 must not be taken in its place.
    state.call_depth = 2;
    disk.put("TOVEK1.STK", "\"A.TVK\"\r\n");
    EXPECT_EQ(restore_failure(), error::file_not_found);
}

const std::string calling_lesson = "Before the call.\n.call SUB.TVK\nnever shown\n";

// A store on which another run holds every call stack file.
class HeldByAnotherRun : public MemoryFileStore {
  public:
    void rename(std::string_view from, std::string_view to) override {
        // Only the move to the final name is refused. The file is first written under a name
        // ending in ".NEW" and a number, so that part succeeds.
        if (to.ends_with(".STK")) {
            throw Failure::held_file();
        }
        MemoryFileStore::rename(from, to);
    }
};

// The second run in a folder stops at its call with the report on the screen, and says, for
// the one who started it, which file is in use and how to keep the runs apart. What it began
// to write goes.
TEST(CallStackFileHeld, SecondRunStopsAtItsCallAndSaysWhy) {
    for (const std::string folder : {"", "/home/bob/tovek"}) {
        SCOPED_TRACE(folder);
        HeldByAnotherRun disk;
        disk.put("MAIN.TVK", calling_lesson);
        disk.put("SUB.TVK", "never shown either\n.sto\n");
        LessonRun lesson(disk, "Bob\n", "MAIN.TVK");
        lesson.state.call_stack_folder = folder;

        RunResult result = lesson.run();

        EXPECT_EQ(result.status, RunStatus::lesson_error);
        std::string file = folder.empty() ? "TOVEK1.STK" : folder + "/TOVEK1.STK";
        EXPECT_EQ(result.message, "another run in this folder is using " + file +
                                      "; give each run a folder of its own for call stack "
                                      "files with --state-dir=DIR or TOVEK_STATE_DIR");
        EXPECT_NE(lesson.screen_text().find("FATAL ERROR IN LINE NUMBER  2\n.call SUB.TVK\n"
                                            "INTERNAL ERROR NUMBER  75\n"
                                            "***** TOVEK RUN TERMINATED *****\n"),
                  std::string::npos)
            << lesson.screen_text();
        // Only the two lessons remain: neither the file begun under its passing name nor a call
        // stack file.
        EXPECT_EQ(disk.names(), (std::vector<std::string>{"MAIN.TVK", "SUB.TVK"}));
        EXPECT_EQ(disk.open_files(), 0);
    }
}

struct CallFault {
    std::string name;
    FileOperation operation;
    int nth;
};

// However the writing of a call stack file fails, also when it cannot be put in place, the
// file begun for it goes and no call stack file is left.
TEST(CallStackFileFault, NothingBegunIsLeft) {
    // The first open and the first close belong to reading MAIN.TVK, so the second of each falls
    // on the call stack file. Making that file counts as an open.
    const std::vector<CallFault> faults = {
        {"open", FileOperation::open, 2},
        {"write", FileOperation::write, 1},
        {"close", FileOperation::close, 2},
        {"rename", FileOperation::rename, 1},
    };
    for (const CallFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        MemoryFileStore disk;
        disk.put("MAIN.TVK", calling_lesson);
        disk.put("SUB.TVK", ".sto\n");
        FaultyFileStore faulty(disk);
        // One host error serves all four rows, so each must show the same number, 61, on the
        // screen. Only the chosen operation fails, which lets the removal of the unfinished file
        // go through.
        faulty.fail(fault.operation, fault.nth, ENOSPC);
        LessonRun lesson(faulty, "Ann\n", "MAIN.TVK");

        EXPECT_EQ(lesson.run().status, RunStatus::lesson_error);
        EXPECT_NE(lesson.screen_text().find(".call SUB.TVK\nINTERNAL ERROR NUMBER  61\n"),
                  std::string::npos)
            << lesson.screen_text();
        // Asked of the inner store, which shows what is really left whatever the faulty wrapper
        // refused.
        EXPECT_EQ(disk.names(), (std::vector<std::string>{"MAIN.TVK", "SUB.TVK"}));
        EXPECT_EQ(disk.open_files(), 0);
    }
}

} // namespace
} // namespace tovek
