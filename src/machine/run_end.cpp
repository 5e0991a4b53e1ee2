/*
 * Joins messages with newlines between them; an empty line adds nothing, not even a break.
 */
#include "machine/run_end.hpp"

namespace tovek {

void add_message(RunResult& result, std::string_view line) {
    if (line.empty()) {
        return;
    }
    if (!result.message.empty()) {
        result.message += '\n';
    }
    result.message += line;
}

} // namespace tovek
