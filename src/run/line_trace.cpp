#include "run/line_trace.hpp"

#include "language/command.hpp"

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

std::string trace_record(const Interpreter& state, int number) {
    return std::to_string(state.call_depth) + "\t" + state.program_file + "\t" +
           std::to_string(number) + "\t" + state.stored_line(number);
}

} // namespace tovek
