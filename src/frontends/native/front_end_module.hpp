#pragma once

#include "frontends/native/front_end_options.hpp"
#include "machine/dos_file_store.hpp"
#include "run/core_table.hpp"

#include <string_view>

namespace tovek {

// How a front end built as a loadable module is entered: it runs the lesson as `options` ask,
// on the files the program has mounted, through the interpreter of `core`, and says how the
// run ended in `result`.
using FrontEndEntry = void (*)(const CoreTable* core, DosFileStore* files,
                               const FrontEndOptions* options, RunResult* result);

// Runs the `interface` front end kept in a module of its own (`file`, found as
// `module_entry` finds it), loaded only now. A module that cannot be loaded, or one from
// another build, ends the run before the lesson with `RunStatus::no_interface` and the reason.
RunResult run_front_end_module(const char* file, const char* entry, std::string_view interface,
                               const FrontEndOptions& options);

} // namespace tovek
