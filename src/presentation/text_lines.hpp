#pragma once

#include "core/interpreter_state.hpp"

namespace tovek {

void show_text_line(Interpreter& state);
void execute_fee(Interpreter& state);

} // namespace tovek
