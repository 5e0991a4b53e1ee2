#pragma once

#include "state/interpreter.hpp"

#include <string>
#include <string_view>

namespace tovek {

// The name a ".got" line jumps to as the counters stand: the plain form's name, or the one its
// counter picks from the computed form's list.
std::string label_name_of(const Interpreter& state, std::string_view line);
// ".got": where it goes is found once, from the labels of the program. A "(" anywhere on the
// line makes the jump computed, and the decoder picks that form's executor.
bool decode_got(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_got(Interpreter& state, const DecodedLine& line, int number);
// A label or a run-time comment is passed over; it is never shown.
int execute_label(Interpreter& state, const DecodedLine& line, int number);
int execute_computed_got(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
