#pragma once

#include "core/interpreter_state.hpp"

#include <string>

namespace tovek {

// Sign-on, the first load and the lesson; returns only through `RunEnded` or a failure.
void start_up(Interpreter& state);
void load_program(Interpreter& state);
// Steps 8b and 8c of the sign-on: the program prompt.
void ask_for_program(Interpreter& state);

// How a run came to its end, for the command line.
struct RunResult {
    RunStatus status = RunStatus::lesson_ended;
    std::string message; // for standard error; empty when the screen said it all
};

// The protected boundary of a run: every failure and every way out ends here.
RunResult run(Interpreter& state);

} // namespace tovek
