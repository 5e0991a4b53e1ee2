#include "frontends/window/stop_signal_waker.hpp"

#include "frontends/native/signals.hpp"

#include <atomic>
#include <cerrno>
#include <semaphore.h>

namespace tovek {

namespace {
// What the stop signals' handler touches: a semaphore, whose post is safe in a handler.
sem_t wake_up;
std::atomic<bool> waker_ends{false};

void post_wake_up() {
    sem_post(&wake_up);
}
} // namespace

StopSignalWaker::StopSignalWaker(Uint32 event_type) {
    sem_init(&wake_up, 0, 0);
    waker_ends = false;
    thread_ = std::thread([event_type] {
        for (;;) {
            while (sem_wait(&wake_up) != 0 && errno == EINTR) {
            }
            if (waker_ends) {
                return;
            }
            SDL_Event event{};
            event.type = event_type;
            SDL_PushEvent(&event); // wakes a wait in the main thread
        }
    });
    also_on_stop(post_wake_up);
}

StopSignalWaker::~StopSignalWaker() {
    also_on_stop(nullptr);
    waker_ends = true;
    sem_post(&wake_up);
    thread_.join();
    sem_destroy(&wake_up);
}

} // namespace tovek
