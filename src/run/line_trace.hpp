#pragma once

#include "state/interpreter.hpp"

#include <string>

namespace tovek {

// Puts the executor that writes each line's record to `state.trace` in front of every decoded
// line's own, which it then runs. Only a followed run is decoded so; any other runs as it was.
// A line whose command has words for its decision (a ".mat", ".if " or ".got") has them after
// its record.
void follow_lines(Interpreter& state);

// The record of line `number` as it runs: call depth, program, line number and stored line,
// tab-separated.
std::string trace_record(const Interpreter& state, int number);

} // namespace tovek
