#pragma once

#include "classroom/serve_options.hpp"

#include <CLI/CLI.hpp>

namespace tovek::classroom {

// Adds `--serve` and the options that go with it to the program's command line; `serve` is
// set when it is given.
void add_serve_options(CLI::App& app, bool& serve, ServeOptions& options);

// Why the options given do not go together (nothing when they do).
std::string serve_options_problem(bool serve, const ServeOptions& options, const CLI::App& app);

} // namespace tovek::classroom
