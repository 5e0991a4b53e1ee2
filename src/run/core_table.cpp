/*
 * Fills a CoreTable by position: records_csv and sheet_text_utf8 have the same type, so swapping
 * them would still compile. The lambda, capturing nothing, becomes a plain function pointer.
 */
#include "run/core_table.hpp"

#include "machine/code_page.hpp"
#include "machine/screen_dump.hpp"
#include "run/session.hpp"

namespace tovek {

CoreTable core_table(const char* build) {
    return {build,
            run_session,
            render_display,
            display_blinks,
            screen_dump,
            append_utf8,
            [](DosFileStore& files, const StopSignals& stop) { files.stop_when(stop); },
            read_record_sheet,
            records_csv,
            sheet_text_utf8,
            dither};
}

} // namespace tovek
