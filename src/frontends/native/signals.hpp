#pragma once

#include <csignal>

namespace tovek {

// Ctrl-C, SIGTERM and SIGHUP set the flag instead of killing the process, so the run can
// close its files and leave through its own way out.
const volatile std::sig_atomic_t* catch_stop_signals();

// A write to a pipe whose reader has gone then fails (EPIPE) instead of killing the process,
// so the run can still close its files and end through its own way out.
void ignore_broken_pipes();

} // namespace tovek
