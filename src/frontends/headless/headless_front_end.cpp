/*
 * Joins a lesson run to standard input and output: the stop signals are caught first because the
 * host keeps the flag's address, then the drives are mounted and the session uses both.
 */
#include "frontends/headless/headless_front_end.hpp"

#include "frontends/headless/headless_host.hpp"
#include "frontends/native/mounted_files.hpp"
#include "frontends/native/signals.hpp"
#include "run/session.hpp"

namespace tovek {

RunResult run_headless(const FrontEndOptions& options) {
    const volatile std::sig_atomic_t* stop_requested = catch_stop_signals();
    ignore_broken_pipes();
    HeadlessHost host({stop_requested, stop_signal_set()},
                      options.session.screenshot_file.has_value());
    DosFileStore files = mounted_files(options);
    return run_session(host, files, options.session);
}

} // namespace tovek
