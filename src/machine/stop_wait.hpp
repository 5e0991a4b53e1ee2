#pragma once

#include <csignal>

namespace tovek {

// How a wait on a file learns that the run should stop: the flag the stop signals set, and
// those signals, which are held off from the look at the flag until the wait lets them in.
struct StopSignals {
    const volatile std::sig_atomic_t* requested = nullptr;
    sigset_t signals{};
};

// Waits until `descriptor` is ready for `events`, or `timeout_ms` has passed (-1: no limit;
// descriptor -1: only the time). A stop ends the run (RunEnded, interrupted), also one that
// came just before the wait: the stop signals are held off from the look at the flag until
// the wait itself lets them in.
struct Waited {
    bool ready = false;   // the descriptor is ready
    bool time_up = false; // the time ran out first
    int failure = 0;      // the host's errno of a failed wait; another signal is no failure
};
Waited wait_for(const StopSignals& stop, int descriptor, short events, int timeout_ms);

} // namespace tovek
