#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace tovek {

// How a run ended, as the exit status of the command line says it.
enum class RunStatus : int {
    lesson_ended = 0,
    lesson_error = 1, // a message of the language, the fatal error report, an output not written
    // The chosen interface cannot be shown (no display to open), or a module of tovek that the
    // run needs is from another build.
    no_interface = 2,
    input_ended = 3,
    step_limit = 4,
    interrupted = 130,
};

// The words standard error gets for a status; empty when the screen has said it all.
inline std::string_view status_message(RunStatus status) {
    switch (status) {
    case RunStatus::input_ended:
        return "keyboard input ended";
    case RunStatus::step_limit:
        return "step limit reached";
    case RunStatus::interrupted:
        return "interrupted";
    case RunStatus::no_interface:
        return "no display";
    case RunStatus::lesson_ended:
    case RunStatus::lesson_error:
        break;
    }
    return "";
}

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
inline RunResult result_of(const RunEnded& end) {
    std::string message = end.detail();
    if (message.empty()) {
        message = status_message(end.status());
    }
    return {end.status(), std::move(message)};
}

} // namespace tovek
