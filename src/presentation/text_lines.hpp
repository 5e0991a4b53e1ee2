#pragma once

#include "core/interpreter_state.hpp"

namespace tovek {

void show_text_line(Interpreter& state);
// Shows `line_text` as it stands, with the final "+" rule; does not move `current_line`.
void show_substituted_line(Interpreter& state);
void execute_fee(Interpreter& state);

} // namespace tovek
