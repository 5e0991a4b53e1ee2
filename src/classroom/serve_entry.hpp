#pragma once

#include "classroom/serve_options.hpp"
#include "run/core_table.hpp"
#include "run/record_sheets_csv.hpp"

#include <string_view>

namespace tovek::classroom {

// The record sheet reader of `tovek --records`, which the server reaches through the
// interpreter's table, so that the module holds no copy of the interpreter.
using RecordSheetReader = ReadSheet (*)(std::string_view text);

// What the server reaches of the interpreter for record sheets: the reader, one sheet's CSV as
// `tovek --records` writes it, and a record's text as UTF-8.
struct SheetReading {
    RecordSheetReader read = nullptr;
    std::string (*csv)(std::string_view sheet_text) = nullptr;
    std::string (*utf8)(std::string_view text) = nullptr;
};

// The entry point of tovek-server.so: does what `options` ask, with the interpreter's table
// `core`, says on standard error what went wrong, and gives the exit status. The program has
// refused a module of another build before calling it.
using ServeModuleEntry = int (*)(const CoreTable* core, const ServeOptions* options);
constexpr const char* serve_module_file = "tovek-server.so";
constexpr const char* serve_module_entry = "tovek_serve";

} // namespace tovek::classroom
