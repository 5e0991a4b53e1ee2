#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace tovek {

// How a run ended, as the exit status of the command line says it.
enum class RunStatus : int {
    lesson_ended = 0,
    lesson_error = 1, // a message of the language, the fatal error report, an output not written
    no_interface = 2, // the chosen interface cannot be shown (no display to open)
    input_ended = 3,
    step_limit = 4,
    interrupted = 130,
};

// The words standard error gets for a status; empty when the screen has said it all.
std::string_view status_message(RunStatus status);

// How a run came to its end: the status and the words for standard error (empty when the
// screen said it all), one line for each thing said.
struct RunResult {
    RunStatus status = RunStatus::lesson_ended;
    std::string message;
};

// Adds a line to the result's words, after those already there.
void add_message(RunResult& result, std::string_view line);

// Thrown to end the run, by the interpreter or by a front end's key wait; every way out closes
// the files before the run is over. `detail` says what went wrong where the status alone does
// not (a console font that cannot be read, for instance).
class RunEnded : public std::exception {
  public:
    explicit RunEnded(RunStatus status, std::string detail = "")
        : status_(status), detail_(std::move(detail)) {}
    RunStatus status() const { return status_; }
    const std::string& detail() const { return detail_; }
    const char* what() const noexcept override { return "run ended"; }

  private:
    RunStatus status_;
    std::string detail_;
};

// How the run ended when this ended it: its status, and its detail or the status's words.
RunResult result_of(const RunEnded& end);

} // namespace tovek
