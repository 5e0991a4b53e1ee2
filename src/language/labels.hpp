/*
 * Resolves the name on a jump line and moves `current_line` accordingly.
 */
#pragma once

#include "core/interpreter_state.hpp"

#include <string>
#include <string_view>

namespace tovek {

std::string label_name_of(const Interpreter& state, std::string_view line);
void execute_got(Interpreter& state);

} // namespace tovek
