#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// ".resp": names the record sheet, from the eleventh character.
int execute_resp(Interpreter& state, const DecodedLine& line, int number);
// ".mar": appends the student's record to the sheet.
int execute_mar(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
