#pragma once

#include "core/interpreter_state.hpp"

#include <string>
#include <string_view>

namespace tovek {

std::string drill_name_of(std::string_view line);
void execute_def(Interpreter& state);
void execute_per(Interpreter& state);
void execute_end(Interpreter& state);
void execute_exi(Interpreter& state);

} // namespace tovek
