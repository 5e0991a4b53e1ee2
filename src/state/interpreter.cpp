/*
 * Looks up stored lines by number and ends a run. Numbers count from 1, and one outside the store
 * gives empty text or a place built from the program's file name.
 */
#include "state/interpreter.hpp"

#include "machine/failure.hpp"

#include <utility>

namespace tovek {

const std::string& Interpreter::stored_line(int number) const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string empty;
    if (number < 1 || number > line_count()) {
        return empty;
    }
    return line_store[number - 1];
}

std::string place_of_line(const Interpreter& state, int number) {
    const LineOrigins* origins = state.line_origins;
    if (number < 1) {
        return state.program_file;
    }
    if (origins && number <= static_cast<int>(origins->lines.size())) {
        const LineOrigins::Place& place = origins->lines[number - 1];
        return origins->files[place.file] + ", line " + std::to_string(place.line);
    }
    return state.program_file + ", line " + std::to_string(number);
}

void close_files_on_the_way_out(Interpreter& state) {
    try {
        state.machine.channels.close_all_files();
    } catch (const Failure&) {
        // The run is ending already; a file the host fails to close cannot change how.
    }
}

void end_run(Interpreter& state, RunStatus status, std::string detail) {
    close_files_on_the_way_out(state);
    throw RunEnded(status, std::move(detail));
}

} // namespace tovek
