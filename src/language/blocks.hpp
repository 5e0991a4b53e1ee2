#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// ".if ": the counter in the eleventh column and the threshold it must reach.
bool decode_if(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_if(Interpreter& state, const DecodedLine& line, int number);
int execute_els(Interpreter& state, const DecodedLine& line, int number);
int execute_endd(Interpreter& state, const DecodedLine& line, int number);
// Runs forward over the stored lines to the ".else" or ".enddo" of the block it started in.
void skip_conditional(Interpreter& state);

} // namespace tovek
