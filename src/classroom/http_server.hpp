#pragma once

#include "classroom/serve_entry.hpp"
#include "classroom/store.hpp"

namespace tovek::classroom {

// Serves until SIGINT or SIGTERM, then finishes the requests under way: exit status 0. A
// failure to start (the address taken) is thrown as ServeFailure. The caller has blocked the
// stop signals, in every thread, before starting, so that none is lost before the server
// waits for them and no worker ever takes one.
int run_http_server(const ServeOptions& options, Store& store, SheetReading sheets);

} // namespace tovek::classroom
