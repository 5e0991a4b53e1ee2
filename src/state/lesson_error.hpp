#pragma once

#include "state/interpreter.hpp"

#include <initializer_list>
#include <string_view>

namespace tovek {

// A lesson-language error: the pieces printed one after the other, the screen line ended, and
// the run over with every file closed.
[[noreturn]] void end_with_message(Interpreter& state,
                                   std::initializer_list<std::string_view> pieces);

} // namespace tovek
