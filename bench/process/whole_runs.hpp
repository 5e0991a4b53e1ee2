#pragma once

#include "process/child_run.hpp"

#include <filesystem>
#include <string>

namespace tovek::bench {

// The programs under measure; every lesson file lives in the current directory.
struct Programs {
    std::string tovek;
    std::string hello;
    std::filesystem::path compare; // the loop in other languages
};

// A headless run of `lesson` with the student's name as its only keys, unless given others.
ChildCommand headless(const Programs& programs, const std::string& lesson,
                      const std::filesystem::path& keys = "keys");

// Start-up is measured first: the whole-process figures of the lessons are given with it
// taken off.
struct StartUp {
    RunTimes tovek;
    RunTimes hello;
};
StartUp measure_start_up(const Programs& programs);

void report_loop(const Programs& programs, const StartUp& start_up);
void report_start_up(const StartUp& start_up);
void report_load(const Programs& programs, const StartUp& start_up);
void report_text(const Programs& programs, const StartUp& start_up);
void report_pager(const Programs& programs);
void report_calls_in_big_folder(const Programs& programs);

// True when `--interface=terminal` draws with terminal control, not as the headless
// transcript does.
bool terminal_interface_built(const Programs& programs);
void report_idle(const Programs& programs, bool terminal_built);
void report_terminal_output(const Programs& programs, bool terminal_built);

} // namespace tovek::bench
