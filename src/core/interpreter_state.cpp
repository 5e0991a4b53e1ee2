/*
 * Gives range-checked access to program lines and ends a run by exception.
 */
#include "core/interpreter_state.hpp"

namespace tovek {

const std::string& Interpreter::stored_line(int number) const {
    // Static, because the caller receives a reference that must outlive this call.
    static const std::string empty;
    if (number < 1 || number > line_count()) {
        return empty;
    }
    return line_store[number - 1];
}

void end_run(Interpreter& state, RunStatus status) {
    state.machine.channels.close_all_files();
    throw RunEnded(status);
}

} // namespace tovek
