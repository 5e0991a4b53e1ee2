#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// ".mon": which display memory ".scr" writes into.
bool decode_mon(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_mon(Interpreter& state, const DecodedLine& line, int number);
// ".mod": the display mode, by its word after "=".
bool decode_mod(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_mod(Interpreter& state, const DecodedLine& line, int number);
// ".scr" names its image as it runs; the search along the path starts afresh each time.
int execute_scr(Interpreter& state, const DecodedLine& line, int number);
// ".pos": the row and the column to move the cursor to.
bool decode_pos(Interpreter& state, std::string_view line, DecodedLine& into);
int execute_pos(Interpreter& state, const DecodedLine& line, int number);
int execute_cle(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
