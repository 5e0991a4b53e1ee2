#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// ".tex" names its file as it runs, from the eleventh character.
int execute_tex(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
