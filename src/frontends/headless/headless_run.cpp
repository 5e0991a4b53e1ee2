/*
 * Wires keys, files, machine and transcript together, runs the interpreter on them and settles the
 * final status before the run's outputs are written.
 */
#include "frontends/headless/headless_run.hpp"

#include "core/interpreter_state.hpp"
#include "frontends/headless/headless_keys.hpp"
#include "frontends/headless/transcript.hpp"
#include "frontends/mounted_files.hpp"
#include "frontends/run_outputs.hpp"
#include "frontends/signals.hpp"

#include <unistd.h>

namespace tovek {

RunResult run_headless(const RunOptions& options) {
    const volatile std::sig_atomic_t* interrupted = catch_stop_signals();
    ignore_broken_pipes();
    Transcript transcript(stdout);
    // The transcript is declared before the keys because their callback holds a reference to it
    // and flushes it before each read, so a prompt appears before its answer is awaited.
    HeadlessKeys keys(STDIN_FILENO, interrupted, [&transcript] { transcript.flush(); });
    DosFileStore files = mounted_files(options);
    Machine machine(keys, files, options.machine);
    machine.watch_interrupts(interrupted);
    machine.screen.set_watcher(&transcript);

    Interpreter state(machine);
    state.max_steps = options.max_steps;
    RunResult result = run(state);
    // A failed last write changes only a lesson_ended status; a run that ended otherwise keeps its
    // own.
    if (!transcript.flush_at_end() && result.status == RunStatus::lesson_ended) {
        result.status = RunStatus::lesson_error; // the reader went before the lesson's end
    }
    write_run_outputs(machine.screen, options, result);
    return result;
}

} // namespace tovek
