#pragma once

#include <csignal>

namespace tovek {

// Ctrl-C, SIGTERM and SIGHUP set the flag instead of killing the process, so the run can
// close its files and leave through its own way out. They are let in too, should the program
// have been started with them held off: a stop that came before the handlers is then taken
// now, not lost.
const volatile std::sig_atomic_t* catch_stop_signals();

// Has `wake` run as well whenever a stop signal comes (nothing: no longer), for a front end
// whose waits a signal alone does not end. It runs inside the signal handler, so it may only
// do what a handler may (post a semaphore, write to a pipe).
void also_on_stop(void (*wake)());

// The flag that `catch_stop_signals` has the signals set, without touching the handlers.
const volatile std::sig_atomic_t* stop_flag();
// The signals that `catch_stop_signals` catches.
sigset_t stop_signal_set();
// Holds the stop signals off for a module that takes them with handlers of its own, and raises
// again one that the program's handlers took already, so that none is lost; gives the mask as it
// was before.
sigset_t hold_stops_for_a_module();

// A write to a pipe whose reader has gone then fails (EPIPE) instead of killing the process,
// so the run can still close its files and end through its own way out.
void ignore_broken_pipes();

} // namespace tovek
