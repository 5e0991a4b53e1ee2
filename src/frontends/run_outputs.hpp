#pragma once

#include "console/screen.hpp"
#include "core/start_up.hpp"
#include "frontends/run_options.hpp"

namespace tovek {

// The files the command line asked for (the screen dump, the screenshot), written when the run
// ends however it ended. A screenshot that cannot be written turns a good ending into a
// failed one and says why.
void write_run_outputs(const Screen& screen, const RunOptions& options, RunResult& result);

} // namespace tovek
