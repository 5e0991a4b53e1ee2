#pragma once

#include "core/interpreter_state.hpp"

#include <iostream>

namespace tovek {

// A command whose handler is still being written ends the run plainly.
[[noreturn]] inline void not_built_yet(Interpreter& state) {
    std::cerr << "tovek: '" << state.line_text.substr(0, 4) << "' is not built yet\n";
    end_run(state, RunStatus::lesson_error);
}

} // namespace tovek
