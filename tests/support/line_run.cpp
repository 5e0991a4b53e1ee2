/*
 * Decodes and executes one line directly against an interpreter's state.
 */
#include "support/line_run.hpp"

#include "run/dispatch.hpp"

#include <string>

namespace tovek {

void run_line(Interpreter& state, std::string_view line) {
    state.line_text = std::string(line);
    const Command& command = command_of(state.line_text);
    // Starts with the command's own execute function, which the decoder may replace.
    DecodedLine decoded{.execute = command.execute};
    command.decode(state, state.line_text, decoded);
    state.current_line = decoded.execute(state, decoded, state.current_line);
}

} // namespace tovek
