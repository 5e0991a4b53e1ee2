#include "machine/stop_wait.hpp"

#include "machine/run_end.hpp"

#include <cerrno>
#include <poll.h>
#include <pthread.h>

namespace tovek {

Waited wait_for(const StopSignals& stop, int descriptor, short events, int timeout_ms) {
    sigset_t before;
    ::pthread_sigmask(SIG_BLOCK, &stop.signals, &before);
    sigset_t during = before;
    for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
        if (sigismember(&stop.signals, signal_number) == 1) {
            sigdelset(&during, signal_number);
        }
    }
    bool stopped = stop.requested && *stop.requested;
    int ready = 0;
    int failure = 0;
    if (!stopped) {
        pollfd watched{descriptor, events, 0};
        timespec limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
        ready =
            ::ppoll(&watched, descriptor >= 0 ? 1 : 0, timeout_ms >= 0 ? &limit : nullptr, &during);
        failure = errno;
        stopped = stop.requested && *stop.requested;
    }
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (stopped) {
        throw RunEnded(RunStatus::interrupted);
    }
    return {ready > 0, ready == 0, ready < 0 && failure != EINTR ? failure : 0};
}

} // namespace tovek
