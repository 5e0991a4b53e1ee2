#pragma once

#include "state/interpreter.hpp"

#include <string>
#include <string_view>

namespace tovek {

// Puts the executor that writes each line's record to `state.trace` in front of every decoded
// line's own, which it then runs. Only a followed run is decoded so; any other runs as it was.
void follow_lines(Interpreter& state);

// The record of line `number` as it runs: call depth, program, line number and stored line,
// tab-separated; and for a ".mat", ".if " or ".got" line (its command `word`) the decision it
// took, `next` being the line that runs after it (empty for other lines).
std::string trace_record(const Interpreter& state, int number);
std::string trace_decision(const Interpreter& state, std::string_view word, int number, int next);

} // namespace tovek
