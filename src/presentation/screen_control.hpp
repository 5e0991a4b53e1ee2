/*
 * Line commands for image memory, screen mode, screen images and cursor position.
 */
#pragma once

#include "core/interpreter_state.hpp"

namespace tovek {

void execute_mon(Interpreter& state);
void execute_mod(Interpreter& state);
void execute_scr(Interpreter& state);
void execute_pos(Interpreter& state);

} // namespace tovek
