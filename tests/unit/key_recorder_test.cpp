#include "frontends/native/key_recorder.hpp"

#include "support/lesson_run.hpp"
#include "support/memory_file_store.hpp"
#include "support/scripted_host.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace tovek {
namespace {

TEST(KeyRecorderTest, EachKeyIsWrittenInTheHeadlessForm) {
    struct Case {
        Key key;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {Key::typed('a'), "a"},
        {keys::enter, "\n"},
        {Key::typed('\n'), "\n"},
        {keys::backspace, "\b"},
        {Key::typed(127), "\b"},
        {keys::escape, "\x1b"},
        {Key::typed('\x82'), "\x82"},
        {Key::without_character(scan_code::f1), std::string("\0;", 2)},
        {keys::left_arrow, std::string("\0K", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(headless_bytes_of(c.key), c.bytes);
    }
}

std::stringbuf recorded_keys;

std::unique_ptr<Host> record_for_the_test(Host& inner, const std::string&) {
    return std::make_unique<KeyRecordingHost>(inner,
                                              std::make_unique<std::ostream>(&recorded_keys));
}

// A whole run through the recorder, as a session puts it in front: the student's keys come out
// as a headless run reads them, and the run sees the keys it always saw.
TEST(KeyRecorderTest, ASessionRecordsTheKeysAsTheyAreTaken) {
    MemoryFileStore disk;
    disk.put("L.TVK", ".acc <a>\nYou said <a>\n.acc\n");
    ScriptedHost host(std::string("Ann\nbx\bo\0Kb\n", 12));
    SessionOptions options;
    options.machine.frozen_clock = ClockReading{};
    options.machine.command_tail = "L.TVK";
    options.record_keys_file = "unused";
    options.record_keys = record_for_the_test;
    recorded_keys.str("");
    RunResult result = run_session(host, disk, options);
    EXPECT_EQ(result.status, RunStatus::input_ended); // the last .acc waits for more
    EXPECT_EQ(recorded_keys.str(), std::string("Ann\nbx\bo\0Kb\n", 12));
    EXPECT_EQ(host.bytes_left(), 0u);
}

TEST(KeyRecorderTest, NoRecorderUnlessAsked) {
    MemoryFileStore disk;
    disk.put("L.TVK", ".acc\n");
    ScriptedHost host("Ann\nx\n");
    SessionOptions options;
    options.machine.command_tail = "L.TVK";
    options.record_keys = record_for_the_test; // without a file to record into
    recorded_keys.str("");
    run_session(host, disk, options);
    EXPECT_EQ(recorded_keys.str(), "");
}

} // namespace
} // namespace tovek
