#pragma once

#include "machine/file_store.hpp"
#include "machine/host.hpp"
#include "run/session_options.hpp"
#include "state/interpreter.hpp"

namespace tovek {

// One run of a lesson on any front end: the machine on the host and the file store, the
// interpreter, the protected run, the front end's last look, and the outputs asked for.
RunResult run_session(Host& host, FileStore& files, const SessionOptions& options);

// The one protected boundary: sign-on, the lesson and every way out end here, the fatal error
// report inside it. The files are closed when it returns.
RunResult run_protected(Interpreter& state);

} // namespace tovek
