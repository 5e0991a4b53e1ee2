#pragma once

#include "core/interpreter_state.hpp"

#include <string_view>

namespace tovek {

using Handler = void (*)(Interpreter&);

// The handler of a four-character command word, or none.
Handler handler_for(std::string_view command_word);
[[noreturn]] void run_lesson(Interpreter& state);

} // namespace tovek
