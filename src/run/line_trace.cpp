#include "run/line_trace.hpp"

#include "language/command.hpp"
#include "machine/code_page.hpp"

#include <ostream>

namespace tovek {

namespace {
// Writes the line's record before it runs, so that a line that ends the run is in the trace
// too; the decision follows once the line has chosen.
int execute_followed(Interpreter& state, const DecodedLine& line, int number) {
    std::ostream& trace = *state.trace;
    trace << trace_record(state, number);
    // Taken before the line runs: a call or a return puts another program in memory.
    const Command& command = *line.command;
    int next = 0;
    try {
        next = state.traced_executors[number - 1](state, line, number);
    } catch (...) {
        trace << "\n";
        throw;
    }
    std::string decision = command.decision ? command.decision(state, number, next) : "";
    trace << (decision.empty() ? "" : "\t" + decision) << "\n";
    return next;
}
} // namespace

void follow_lines(Interpreter& state) {
    state.traced_executors.clear();
    state.traced_executors.reserve(state.decoded_lines.size());
    for (DecodedLine& line : state.decoded_lines) {
        state.traced_executors.push_back(line.execute);
        line.execute = execute_followed;
    }
}

// Numbered as the check and the diagnostics number it: the file's own line, a copied file's
// own name and line; the lesson's text as the screen shows it, in UTF-8.
std::string trace_record(const Interpreter& state, int number) {
    std::string file = state.program_file;
    int line = number;
    const LineOrigins* origins = state.line_origins;
    if (origins && number >= 1 && static_cast<std::size_t>(number) <= origins->lines.size()) {
        const LineOrigins::Place& place = origins->lines[number - 1];
        file = origins->files[place.file];
        line = place.line;
    }
    std::string record = std::to_string(state.call_depth) + "\t" + host_text_of(file) + "\t" +
                         std::to_string(line) + "\t";
    append_utf8(record, state.stored_line(number)); // a tab in the line shows as on the screen
    return record;
}

} // namespace tovek
