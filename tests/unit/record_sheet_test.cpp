#include "support/memory_file_store.hpp"
#include "support/scripted_host.hpp"

#include "run/session.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tovek {
namespace {

struct RecordTold {
    std::string sheet;
    std::string record;
    std::string program;
};

class RecordWatcher : public ScriptedHost {
  public:
    using ScriptedHost::ScriptedHost;
    void on_record_added(std::string_view sheet, std::string_view record,
                         std::string_view program) override {
        told.push_back({std::string(sheet), std::string(record), std::string(program)});
    }
    std::vector<RecordTold> told;
};

MachineSettings frozen_run_of(std::string lesson) {
    MachineSettings settings;
    settings.frozen_clock = ClockReading{};
    settings.command_tail = std::move(lesson);
    return settings;
}

// MAIN.TVK run headless by Ann, the host watching.
struct MarkRun {
    explicit MarkRun(const std::string& lesson) { disk.put("MAIN.TVK", lesson); }
    RunResult run() { return run_protected(state); }

    RecordWatcher host{"Ann\n"};
    MemoryFileStore disk;
    Machine machine{host, disk, frozen_run_of("MAIN.TVK")};
    Interpreter state{machine};
};

// The host is told each record as the sheet received it, byte for byte, counters too wide for
// their cells and all, under the sheet's name as the lesson wrote it.
TEST(RecordAdded, TellsTheHostEachRecordTheSheetReceived) {
    MarkRun lesson(".response Marks.Txt\n.inc (2),7\n.mark\n.inc (2),5\n.mark\n");
    lesson.state.counters[4] = -12345;
    lesson.run();
    std::string sheet = lesson.disk.contents("Marks.Txt").value_or("");
    ASSERT_EQ(lesson.host.told.size(), 2u);
    EXPECT_EQ(lesson.host.told[0].record + lesson.host.told[1].record, sheet);
    EXPECT_NE(lesson.host.told[0].record.find("    7       0   %-12345        0"),
              std::string::npos)
        << sheet;
    EXPECT_NE(lesson.host.told[1].record.find("   12       0   %-12345        0"),
              std::string::npos)
        << sheet;
    for (const RecordTold& told : lesson.host.told) {
        EXPECT_EQ(told.sheet, "Marks.Txt");
        EXPECT_EQ(told.program, "MAIN.TVK");
        EXPECT_TRUE(told.record.ends_with("\r\n"));
    }
}

// A record that never reached a sheet is never told.
TEST(RecordAdded, NothingIsToldWhenNoSheetWasNamed) {
    MarkRun lesson(".mark\n");
    EXPECT_EQ(lesson.run().status, RunStatus::lesson_error);
    EXPECT_TRUE(lesson.host.told.empty());
}

} // namespace
} // namespace tovek
