#include "run/decoding.hpp"

#include "machine/failure.hpp"
#include "run/dispatch.hpp"
#include "run/line_trace.hpp"
#include "run/run_loop.hpp"

namespace tovek {

namespace {
DecodedLine decode_line(Interpreter& state, std::string_view line) {
    const Command& command = command_of(line);
    DecodedLine decoded{.execute = command.execute};
    bool read_once = false;
    try {
        read_once = command.decode(state, line, decoded);
    } catch (const Failure&) {
        // it fails as it runs, and only if it runs
    }
    if (!read_once || state.read_lines_as_written) {
        decoded.read_as_it_runs = &command;
        decoded.execute = run_as_written;
    }
    return decoded;
}
} // namespace

void decode_program(Interpreter& state) {
    state.decoded_lines.clear();
    state.jump_choices.clear();
    state.text_pieces.clear();
    state.decoded_lines.reserve(state.line_store.size());
    for (const std::string& line : state.line_store) {
        state.decoded_lines.push_back(decode_line(state, line));
    }
    if (state.trace) {
        follow_lines(state);
    }
}

} // namespace tovek
