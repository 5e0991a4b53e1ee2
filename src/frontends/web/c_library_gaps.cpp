// Two calls that the browser's C library declares and does not have, which the run's files use
// natively: the page's folder has no FIFO and no other run, and no signal reaches a page, so a
// wait with a signal mask is a plain wait, and the browser's random bytes do for the kernel's.
#include <algorithm>
#include <cstddef> // before sys/random.h, which wants size_t

#include <poll.h>
#include <sys/random.h>
#include <unistd.h>

extern "C" int ppoll(pollfd* watched, nfds_t count, const timespec* limit, const sigset_t*) {
    int timeout_ms = limit ? static_cast<int>(limit->tv_sec * 1000 + limit->tv_nsec / 1000000) : -1;
    return poll(watched, count, timeout_ms);
}

extern "C" ssize_t getrandom(void* buffer, size_t size, unsigned) {
    size = std::min<size_t>(size, 256); // as much as one getentropy gives
    return getentropy(buffer, size) == 0 ? static_cast<ssize_t>(size) : -1;
}
