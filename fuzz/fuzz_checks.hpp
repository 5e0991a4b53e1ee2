#pragma once

#include <cstdio>
#include <cstdlib>

namespace tovek {

// A broken promise of the interpreter: the fuzzer records the input that broke it.
inline void require(bool promise, const char* what) {
    if (!promise) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

} // namespace tovek
