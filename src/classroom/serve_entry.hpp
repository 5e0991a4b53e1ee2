#pragma once

#include "classroom/serve_options.hpp"
#include "run/record_sheets_csv.hpp"

#include <string_view>

namespace tovek::classroom {

// Raised whenever ServeEntry changes its shape, so that the program and a server module of
// another build refuse each other instead of misreading the entry.
constexpr int serve_entry_version = 1;

// The record sheet reader of `tovek --records`, which the program lends the server so that the
// module holds no copy of the interpreter.
using RecordSheetReader = ReadSheet (*)(std::string_view text);

// What the program hands the server module.
struct ServeEntry {
    int version = serve_entry_version;
    const ServeOptions* options = nullptr;
    RecordSheetReader read_record_sheet = nullptr;
};

// The entry point of tovek-server.so: does what `entry->options` ask, says on standard error
// what went wrong, and gives the exit status.
using ServeModuleEntry = int (*)(const ServeEntry* entry);
constexpr const char* serve_module_file = "tovek-server.so";
constexpr const char* serve_module_entry = "tovek_serve";

} // namespace tovek::classroom
