#include "frontends/native/signals.hpp"

#include <initializer_list>

namespace tovek {

namespace {
volatile std::sig_atomic_t& stop_requested() {
    static volatile std::sig_atomic_t flag = 0;
    return flag;
}

void note_stop(int) {
    stop_requested() = 1;
}
} // namespace

const volatile std::sig_atomic_t* catch_stop_signals() {
    struct sigaction action {};
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a blocked read returns so the run can stop
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        sigaction(signal_number, &action, nullptr);
    }
    return &stop_requested();
}

void ignore_broken_pipes() {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(SIGPIPE, &action, nullptr);
}

} // namespace tovek
