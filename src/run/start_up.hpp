#pragma once

#include "state/interpreter.hpp"

namespace tovek {

// Sign-on, the first load and the lesson; ends only by `RunEnded` or a failure.
[[noreturn]] void start_up(Interpreter& state);

} // namespace tovek
