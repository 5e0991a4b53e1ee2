#include "frontends/headless/headless_run.hpp"

#include "console/dos_file_store.hpp"
#include "core/interpreter_state.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "frontends/headless/transcript.hpp"
#include "frontends/png_file.hpp"
#include "frontends/render.hpp"
#include "frontends/screen_dump.hpp"
#include "frontends/signals.hpp"

#include <fstream>
#include <unistd.h>

namespace tovek {

namespace {
void write_dump(const Screen& screen, const std::string& file) {
    std::ofstream out(file, std::ios::binary);
    out << screen_dump(screen);
}

// A screenshot that cannot be written ends the run with a message on standard error.
void write_screenshot(const Screen& screen, const std::string& file, RunResult& result) {
    try {
        write_png(file, render_display(screen));
    } catch (const std::runtime_error& problem) {
        if (result.message.empty()) {
            result.message = problem.what();
        }
        if (result.status == RunStatus::lesson_ended) {
            result.status = RunStatus::lesson_error;
        }
    }
}
} // namespace

RunResult run_headless(const RunOptions& options) {
    const volatile std::sig_atomic_t* interrupted = catch_stop_signals();
    Transcript transcript(stdout);
    HeadlessKeys keys(STDIN_FILENO, interrupted, [&transcript] { transcript.flush(); });
    DosFileStore files;
    for (const auto& [drive, directory] : options.mounts) {
        files.mount(drive, directory);
    }
    Machine machine(keys, files, options.machine);
    machine.watch_interrupts(interrupted);
    machine.screen.set_watcher(&transcript);

    Interpreter state(machine);
    state.max_steps = options.max_steps;
    RunResult result = run(state);
    transcript.flush();
    if (options.dump_screen_file) {
        write_dump(machine.screen, *options.dump_screen_file);
    }
    if (options.screenshot_file) {
        write_screenshot(machine.screen, *options.screenshot_file, result);
    }
    return result;
}

} // namespace tovek
