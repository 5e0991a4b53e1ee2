#include "run/line_trace.hpp"

#include "language/answers.hpp"
#include "run/dispatch.hpp"

#include <ostream>

namespace tovek {

namespace {
// Writes the line's record before it runs, so that a line that ends the run is in the trace
// too; the decision follows once the line has chosen.
int execute_followed(Interpreter& state, const DecodedLine& line, int number) {
    std::ostream& trace = *state.trace;
    trace << trace_record(state, number);
    // Taken before the line runs: a call or a return puts another program in memory.
    const std::string_view word = command_of(state.stored_line(number)).word;
    int next = 0;
    try {
        next = state.traced_executors[number - 1](state, line, number);
    } catch (...) {
        trace << "\n";
        throw;
    }
    std::string decision = trace_decision(state, word, number, next);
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

std::string trace_decision(const Interpreter& state, std::string_view word, int number, int next) {
    if (word == ".mat") {
        // the line as it ran, its references in place
        return any_pattern_fits(state, state.line_text) ? "matched" : "not matched";
    }
    if (word == ".if ") {
        return next == number + 1 ? "taken" : "skipped to line " + std::to_string(next);
    }
    if (word == ".got") {
        return "to line " + std::to_string(next);
    }
    return "";
}

} // namespace tovek
