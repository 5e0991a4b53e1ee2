#pragma once

#include <array>
#include <cstdint>

namespace tovek::bench {

// The counter work of the loop lesson written straight in C++, counters kept in memory as the
// interpreter keeps them: the most any interpreter of that lesson could reach.
void run_counter_loop(std::array<int16_t, 10>& counters, int16_t outer_passes,
                      int16_t inner_passes);

// The time of the fastest of `runs` runs of the loop of `outer_passes`, in seconds.
double counter_loop_seconds(int outer_passes, int runs);

} // namespace tovek::bench
