/*
 * Turns the way a run ended into a status with its words, and gathers further lines behind them.
 */
#include "machine/run_end.hpp"

namespace tovek {

std::string_view status_message(RunStatus status) {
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

RunResult result_of(const RunEnded& end) {
    std::string message = end.detail();
    // A detail takes the place of the status's words; both may be empty.
    if (message.empty()) {
        message = status_message(end.status());
    }
    return {end.status(), std::move(message)};
}

void add_message(RunResult& result, std::string_view line) {
    if (line.empty()) {
        return;
    }
    // A line feed goes between lines only, so the first line added to an empty message gets none.
    if (!result.message.empty()) {
        result.message += '\n';
    }
    result.message += line;
}

} // namespace tovek
