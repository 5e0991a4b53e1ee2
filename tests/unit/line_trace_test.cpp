#include "run/line_trace.hpp"

#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tovek {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The trace of a whole run of MAIN.TVK, headless with these keys, decoded or read as written.
std::vector<std::string> trace_of(MemoryFileStore& disk, const std::string& keys,
                                  bool as_written = false) {
    std::ostringstream trace;
    LessonRun lesson(disk, keys, "MAIN.TVK");
    lesson.state.trace = &trace;
    lesson.state.read_lines_as_written = as_written;
    lesson.run();
    return lines_of(trace.str());
}

TEST(LineTraceTest, EachLineRunIsARecordWithTheDecisionsTaken) {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", ".acc <a>\n"
                         ".mat (1),1  yes.y\n"
                         ".mat (2),1  no\n"
                         ".if score(1)\n"
                         "right <a>\n"
                         ".else\n"
                         "wrong\n"
                         ".enddo\n"
                         ".if score(2)\n"
                         "never\n"
                         ".enddo\n"
                         ".got (1) zero.one\n"
                         ":zero\n"
                         ":one\n"
                         ".call PART.TVK\n"
                         ".got  end\n"
                         "lost\n"
                         ":end\n");
    disk.put("PART.TVK", "in the part\n.sto\n");
    const std::vector<std::string> expected = {
        "0\tMAIN.TVK\t1\t.acc <a>",
        "0\tMAIN.TVK\t2\t.mat (1),1  yes.y\tmatched",
        "0\tMAIN.TVK\t3\t.mat (2),1  no\tnot matched",
        "0\tMAIN.TVK\t4\t.if score(1)\ttaken",
        "0\tMAIN.TVK\t5\tright <a>", // the stored line, before substitution
        "0\tMAIN.TVK\t6\t.else",
        "0\tMAIN.TVK\t9\t.if score(2)\tskipped to line 12",
        "0\tMAIN.TVK\t12\t.got (1) zero.one\tto line 15",
        "0\tMAIN.TVK\t15\t.call PART.TVK",
        "1\tPART.TVK\t1\tin the part",
        "1\tPART.TVK\t2\t.sto",
        "0\tMAIN.TVK\t16\t.got  end\tto line 19",
    };
    EXPECT_EQ(trace_of(disk, "Ann\nyes\n"), expected);
    EXPECT_EQ(trace_of(disk, "Ann\nyes\n", true), expected) << "a line read as it runs";
}

// Lines are numbered as the check numbers them (a load-time comment keeps its file line, a
// copied file's lines are its own), and the lesson's bytes are written as the screen's
// characters in UTF-8, a tab as its circle, so that a record keeps its four fields.
TEST(LineTraceTest, RecordsNameTheFilesOwnLinesInUtf8) {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", "% a note\ncaf\x82\ta\n.copy PART.TXT\nback\n");
    disk.put("PART.TXT", "% the part\nin the part\n");
    EXPECT_EQ(trace_of(disk, "Ann\n"),
              (std::vector<std::string>{"0\tMAIN.TVK\t2\tcafé○a", "0\tPART.TXT\t2\tin the part",
                                        "0\tMAIN.TVK\t4\tback"}));
}

TEST(LineTraceTest, ALineThatEndsTheRunIsTheLastRecord) {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", "hello\n.got  nowhere\nafter\n");
    EXPECT_EQ(trace_of(disk, "Ann\n"),
              (std::vector<std::string>{"0\tMAIN.TVK\t1\thello", "0\tMAIN.TVK\t2\t.got  nowhere"}));
}

TEST(LineTraceTest, AnUnfollowedRunKeepsItsOwnExecutors) {
    MemoryFileStore disk;
    disk.put("MAIN.TVK", "hello\n.sto\n");
    LessonRun lesson(disk, "Ann\n", "MAIN.TVK");
    lesson.run();
    EXPECT_TRUE(lesson.state.traced_executors.empty());
}

} // namespace
} // namespace tovek
