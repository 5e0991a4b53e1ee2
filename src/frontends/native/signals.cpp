/*
 * Turns stop signals into a flag the run can poll, plus an optional wake-up call made from inside
 * the handler. The flag and the wake pointer are statics shared by the handler and ordinary code,
 * and the stop_signals list decides which signals are caught, let in and held off.
 */
#include "frontends/native/signals.hpp"

#include <atomic>
#include <cerrno>

namespace tovek {

namespace {
constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t& stop_requested() {
    static volatile std::sig_atomic_t flag = 0;
    return flag;
}

std::atomic<void (*)()>& wake_on_stop() {
    static std::atomic<void (*)()> wake{nullptr};
    return wake;
}

void note_stop(int) {
    // The handler may interrupt code between a failed call and its look at errno, which wake may
    // change.
    int saved_errno = errno;
    stop_requested() = 1;
    if (void (*wake)() = wake_on_stop().load()) {
        wake();
    }
    errno = saved_errno;
}
} // namespace

const volatile std::sig_atomic_t* catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a blocked read returns so the run can stop
    for (int signal_number : stop_signals) {
        sigaction(signal_number, &action, nullptr);
    }
    sigset_t signals = stop_signal_set();
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    return &stop_requested();
}

void also_on_stop(void (*wake)()) {
    wake_on_stop().store(wake);
}

const volatile std::sig_atomic_t* stop_flag() {
    return &stop_requested();
}

sigset_t stop_signal_set() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal_number : stop_signals) {
        sigaddset(&signals, signal_number);
    }
    return signals;
}

sigset_t hold_stops_for_a_module() {
    sigset_t stops = stop_signal_set();
    sigset_t before;
    pthread_sigmask(SIG_BLOCK, &stops, &before);
    // Looked at only after blocking, so a stop from here on stays pending. The flag does not tell
    // which signal came, so SIGINT stands for it, pending until the mask lets it in.
    if (*stop_flag() != 0) {
        std::raise(SIGINT);
    }
    return before;
}

void ignore_broken_pipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

} // namespace tovek
