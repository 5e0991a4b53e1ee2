#pragma once

#include "run/session.hpp"
#include "support/scripted_host.hpp"

#include <string>

namespace tovek {

// One whole run of a lesson on a store of the test's choosing, headless: scripted keys, no
// transcript, the clock frozen, PATH as given. `state` may be set up further before `run`.
class LessonRun {
  public:
    LessonRun(FileStore& files, std::string keys, std::string lesson, std::string path = "");

    RunResult run() { return run_protected(state); }
    // The text screen as the screen dump shows it.
    std::string screen_text() const;

    ScriptedHost host;
    Machine machine;
    Interpreter state;
};

} // namespace tovek
