// The entry point of tovek-terminal.so, the one symbol the module shows.
#include "frontends/native/front_end_module.hpp"
#include "frontends/terminal/terminal_front_end.hpp"

extern "C" __attribute__((visibility("default"))) void
tovek_run_terminal(const tovek::FrontEndOptions* options, tovek::RunResult* result) {
    *result = tovek::run_terminal(*options);
}

// The entry has the shape the loader calls.
static_assert(std::is_same_v<decltype(&tovek_run_terminal), tovek::FrontEndEntry>);
