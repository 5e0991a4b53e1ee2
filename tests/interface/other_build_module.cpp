// A module in the shape of tovek's own (window, terminal, pictures) from another build: the
// program must refuse it before it loads it, and any of it that runs says so.
#include <cstdio>
#include <cstdlib>

#define SHOWN extern "C" __attribute__((visibility("default")))

namespace {
[[noreturn]] void entered(const char* entry) {
    std::fprintf(stderr, "the module of another build was entered at %s\n", entry);
    std::_Exit(99);
}
// Loading the module runs this.
__attribute__((constructor)) void loaded() {
    entered("its initialiser");
}
} // namespace

// Where the build's identity is, in a module of this build.
extern "C" __attribute__((used, section("tovek_build"))) const char tovek_build_identity[] =
    "another build";

SHOWN void tovek_terminal_front_end() {
    entered("tovek_terminal_front_end");
}
SHOWN void tovek_window_front_end() {
    entered("tovek_window_front_end");
}
SHOWN void tovek_read_glyphs() {
    entered("tovek_read_glyphs");
}
