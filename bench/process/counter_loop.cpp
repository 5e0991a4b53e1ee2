/*
 * Does the counting of the loop lesson in plain C++ and times it. Counter 2 holds the outer passes
 * and counter 1 the inner ones, as in the lesson, and both are tested after being lowered, so each
 * loop body runs at least once.
 */
#include "process/counter_loop.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace tovek::bench {

namespace {
// ".dec": a counter never goes below 0.
void decrease(int16_t& counter, int16_t amount) {
    counter = static_cast<int16_t>(std::max(counter - amount, 0));
}
} // namespace

void run_counter_loop(std::array<int16_t, 10>& counters, int16_t outer_passes,
                      int16_t inner_passes) {
    counters[2] = static_cast<int16_t>(counters[2] + outer_passes);
    do {
        // The inner loop leaves counter 1 at 0, so each outer pass adds the full count again.
        counters[1] = static_cast<int16_t>(counters[1] + inner_passes);
        do {
            decrease(counters[1], 1);
            benchmark::DoNotOptimize(counters); // each pass reads and writes the counters
        } while (counters[1] != 0);
        decrease(counters[2], 1);
    } while (counters[2] != 0);
}

double counter_loop_seconds(int outer_passes, int runs) {
    // unknown to the compiler, so the loop cannot be folded
    volatile int16_t outer = static_cast<int16_t>(outer_passes);
    volatile int16_t inner = 1000;
    double best = 0;
    for (int run = 0; run < runs; ++run) {
        std::array<int16_t, 10> counters{};
        auto started = std::chrono::steady_clock::now();
        run_counter_loop(counters, outer, inner);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        // The first time is taken as it is, since the minimum with the initial 0 would stay 0.
        best = run == 0 ? seconds : std::min(best, seconds);
    }
    return best;
}

} // namespace tovek::bench
