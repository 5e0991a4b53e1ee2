#pragma once

#include "machine/failure.hpp"

#include <functional>

namespace tovek {

// The error number an operation raised, or 0 when it finished normally.
inline int failure_number(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

} // namespace tovek
