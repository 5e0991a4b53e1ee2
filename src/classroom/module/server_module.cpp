// The entry point of tovek-server.so, the one symbol the module shows, and the one boundary
// where the server's failures become messages and exit statuses.
#include "classroom/admin_commands.hpp"
#include "classroom/classroom_errors.hpp"
#include "classroom/copy_to_postgres.hpp"
#include "classroom/export_sheets.hpp"
#include "classroom/http_server.hpp"
#include "classroom/postgres_store.hpp"
#include "classroom/secrets.hpp"
#include "classroom/sqlite_store.hpp"

#include <iostream>

namespace {

int serve(const tovek::CoreTable& core, const tovek::classroom::ServeOptions& options) {
    using namespace tovek::classroom;
    prepare_secrets();
    if (!options.copy_to.empty()) {
        copy_to_postgres(options.data, options.copy_to, std::cerr);
        return 0;
    }
    std::unique_ptr<Store> store = options.database.empty()
                                       ? open_sqlite_store(options.data)
                                       : open_postgres_store(options.database, options.pool);
    if (!options.add_teacher.empty()) {
        add_teacher(*store, options);
        return 0;
    }
    if (!options.add_class.empty()) {
        add_class(*store, options, std::cout);
        return 0;
    }
    if (!options.export_sheets.empty()) {
        export_sheets(*store, options.export_sheets, std::cerr);
        return 0;
    }
    return run_http_server(options, *store,
                           {core.read_record_sheet, core.records_csv, core.sheet_text_utf8});
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
tovek_serve(const tovek::CoreTable* core, const tovek::classroom::ServeOptions* options) {
    using namespace tovek::classroom;
    // What a command could not do (ServeFailure), a database that stopped answering, and what
    // a library throws are all one line and status 1.
    try {
        return serve(*core, *options);
    } catch (const std::exception& failure) {
        std::cerr << "tovek: " << failure.what() << "\n";
        return 1;
    }
}

// The entry has the shape the program calls.
static_assert(std::is_same_v<decltype(&tovek_serve), tovek::classroom::ServeModuleEntry>);
