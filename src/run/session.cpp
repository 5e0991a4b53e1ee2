#include "run/session.hpp"

#include "machine/failure.hpp"
#include "machine/screen_dump.hpp"
#include "run/fatal_report.hpp"
#include "run/start_up.hpp"

#include <fstream>
#include <new>
#include <stdexcept>

namespace tovek {

namespace {
// Before the sign-on has opened a lesson there is no line to report.
[[noreturn]] void report(Interpreter& state, int error, const std::string& detail = "") {
    if (!state.signed_on) {
        throw RunEnded(RunStatus::lesson_error,
                       "error " + std::to_string(error) + " before a lesson was opened");
    }
    report_fatal_error(state, error, detail);
}

// An output that cannot be written turns a good ending into a failed one and says why.
void note_output_problem(RunResult& result, const std::string& problem) {
    if (result.message.empty()) {
        result.message = problem;
    }
    if (result.status == RunStatus::lesson_ended) {
        result.status = RunStatus::lesson_error;
    }
}

void write_outputs(const Screen& screen, const SessionOptions& options, RunResult& result) {
    if (options.dump_screen_file) {
        std::ofstream dump(*options.dump_screen_file, std::ios::binary);
        dump << screen_dump(screen);
        if (!dump.flush()) {
            note_output_problem(result,
                                "cannot write the screen dump " + *options.dump_screen_file);
        }
    }
    if (options.screenshot_file && options.write_picture) {
        try {
            if (auto problem =
                    options.write_picture(*options.screenshot_file, render_display(screen))) {
                note_output_problem(result, *problem);
            }
        } catch (const RunEnded& end) {
            note_output_problem(result, result_of(end).message); // the shapes could not be had
        }
    }
}
} // namespace

RunResult run_protected(Interpreter& state) {
    RunResult result;
    try {
        try {
            state.machine.host.run_begins(state.machine.screen);
            start_up(state);
        } catch (const Failure& failure) {
            report(state, failure.number(), failure.detail());
        } catch (const std::bad_alloc&) {
            report(state, error::out_of_memory);
        } catch (const std::length_error&) {
            report(state, error::out_of_string_space);
        }
    } catch (const RunEnded& end) {
        result = result_of(end);
    } catch (const std::exception& unexpected) {
        // A fault of tovek's own, not of the lesson: say so plainly and leave with files closed.
        result = {RunStatus::lesson_error, std::string("internal failure: ") + unexpected.what()};
    }
    close_files_on_the_way_out(state);
    return result;
}

RunResult run_session(Host& host, FileStore& files, const SessionOptions& options) {
    Machine machine(host, files, options.machine);
    Interpreter state(machine);
    state.max_steps = options.max_steps;
    state.call_stack_folder = options.state_folder;
    state.read_lines_as_written = options.read_lines_as_written;
    RunResult result = run_protected(state);
    host.run_over(result);
    write_outputs(machine.screen, options, result);
    return result;
}

} // namespace tovek
