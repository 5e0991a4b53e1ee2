/*
 * Builds a machine and an interpreter around typed keys and a lesson name, so that a test can run
 * the lesson whole and read its screen.
 */
#include "support/lesson_run.hpp"

#include "machine/screen_dump.hpp"

namespace tovek {

namespace {
MachineSettings settings_for(std::string lesson, std::string path) {
    MachineSettings settings;
    settings.frozen_clock = ClockReading{};
    settings.command_tail = std::move(lesson);
    settings.environment["PATH"] = std::move(path);
    return settings;
}
} // namespace

// The host is made first and the interpreter last, since each is handed to the next.
LessonRun::LessonRun(FileStore& files, std::string keys_typed, std::string lesson, std::string path)
    : host(std::move(keys_typed)),
      machine(host, files, settings_for(std::move(lesson), std::move(path))), state(machine) {}

std::string LessonRun::screen_text() const {
    return screen_dump(machine.screen);
}

} // namespace tovek
