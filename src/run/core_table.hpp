#pragma once

#include "machine/dithering.hpp"
#include "machine/dos_file_store.hpp"
#include "machine/file_store.hpp"
#include "machine/host.hpp"
#include "machine/render.hpp"
#include "run/record_sheets_csv.hpp"
#include "run/session_options.hpp"

#include <string>
#include <string_view>
#include <type_traits>

namespace tovek {

// What a module of tovek (a front end, a server) reaches of the interpreter, which only the
// program holds: the program fills the table and hands it to the module's entry point. Its
// layout is C's, and its first member says which build filled it; the types behind the other
// members are that build's own, so a module of another build is refused before it is handed
// any of them.
struct CoreTable {
    const char* build; // the identity of the build, the same in its program and its modules
    RunResult (*run_session)(Host& host, FileStore& files, const SessionOptions& options);
    Picture (*render_display)(const Screen& screen, BlinkPhase phase);
    bool (*display_blinks)(const Screen& screen);
    std::string (*screen_dump)(const Screen& screen);
    void (*append_utf8)(std::string& out, std::string_view text);
    // As `DosFileStore::stop_when`, for a module whose stop signals have handlers of its own.
    void (*stop_file_waits)(DosFileStore& files, const StopSignals& stop);
    // The reader of `--records`, by which the server knows a record that ".mark" could write.
    ReadSheet (*read_record_sheet)(std::string_view text);
    // The CSV of `--records` for one sheet, by which the server's download matches it.
    std::string (*records_csv)(std::string_view sheet_text);
    // A record's text as UTF-8, as that CSV has it.
    std::string (*sheet_text_utf8)(std::string_view text);
    // A picture put into a few colours, as a terminal without colours shows it in light and dark.
    DitherFunction dither;
};
static_assert(std::is_standard_layout_v<CoreTable> && std::is_trivially_copyable_v<CoreTable>);

// The table of this interpreter, under the identity `build`.
CoreTable core_table(const char* build);

} // namespace tovek
