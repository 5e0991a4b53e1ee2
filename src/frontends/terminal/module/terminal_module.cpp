// The entry point of tovek-terminal.so, the one symbol the module shows.
#include "frontends/native/front_end_module.hpp"
#include "frontends/terminal/terminal_front_end.hpp"

extern "C" __attribute__((visibility("default"))) void
tovek_terminal_front_end(const tovek::CoreTable* core, tovek::DosFileStore* files,
                         const tovek::FrontEndOptions* options, tovek::RunResult* result) {
    *result = tovek::run_terminal(*core, *files, *options);
}

// The entry has the shape the loader calls.
static_assert(std::is_same_v<decltype(&tovek_terminal_front_end), tovek::FrontEndEntry>);
