#include "run/session.hpp"

#include "language/calls.hpp"
#include "machine/cannot_write.hpp"
#include "machine/code_page.hpp"
#include "machine/failure.hpp"
#include "machine/new_file.hpp"
#include "machine/screen_dump.hpp"
#include "run/causes.hpp"
#include "run/fatal_report.hpp"
#include "run/start_up.hpp"
#include "run/unmapped_words.hpp"

#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace tovek {

namespace {
// Before the sign-on has opened a lesson there is no line to report.
[[noreturn]] void report(Interpreter& state, int error, const std::string& detail = "",
                         const std::string& host_words = "") {
    if (!state.signed_on) {
        throw RunEnded(RunStatus::lesson_error,
                       "error " + std::to_string(error) + " before a lesson was opened");
    }
    report_fatal_error(state, error, detail, host_words);
}

// An output that cannot be written turns a good ending into a failed one, and is said beside
// whatever else the run's end says.
void note_output_problem(RunResult& result, const std::string& problem) {
    add_message(result, problem);
    if (result.status == RunStatus::lesson_ended) {
        result.status = RunStatus::lesson_error;
    }
}

std::string unmapped_in_words(const UnmappedInFile& unmapped) {
    return unmapped.file + ", line " + std::to_string(unmapped.line) + ": " +
           unmapped_character_words(unmapped.character);
}

// What went wrong in the lesson comes first, then how the run ended; all of it as the host's
// terminal can show it, since it quotes the lesson's own bytes.
RunResult with_diagnostics(Interpreter& state, RunResult result) {
    if (!state.language_message.empty()) {
        state.diagnostics.push_back(message_diagnostic(state));
    }
    std::vector<UnmappedInFile> unmapped = state.machine.channels.take_unmapped_characters();
    RunResult said{result.status, ""};
    if (!state.quiet) {
        for (const UnmappedInFile& character : unmapped) {
            add_message(said, host_text_of(unmapped_in_words(character)));
        }
        for (const std::string& diagnostic : state.diagnostics) {
            add_message(said, host_text_of(diagnostic));
        }
    }
    std::istringstream ending(result.message);
    for (std::string line; std::getline(ending, line);) {
        add_message(said, host_text_of(line));
    }
    return said;
}

// Made by the front end, written as every output named on the command line is; whatever keeps
// it from being written is said in the same words, with the reason once.
void write_screenshot(const Screen& screen, const SessionOptions& options, RunResult& result) {
    constexpr std::string_view screenshot = "the screenshot ";
    const std::string& file = *options.screenshot_file;
    try {
        std::string bytes;
        if (auto reason = options.encode_picture(render_display(screen), bytes)) {
            note_output_problem(result, cannot_write_words(screenshot, file, *reason));
        } else if (auto problem = NewFile(file, bytes, screenshot).put_in_place()) {
            note_output_problem(result, *problem);
        }
    } catch (const RunEnded& end) {
        // The shapes could not be had, or the pictures module is of another build; the reason
        // is said once, if the run ended for it.
        std::string reason = result_of(end).message;
        bool said = result.message.find(reason) != std::string::npos;
        note_output_problem(result, cannot_write_words(screenshot, file, said ? "" : reason));
        if (end.status() == RunStatus::no_interface) {
            result.status = end.status(); // a module of another build, whatever the run was
        }
    }
}

void write_outputs(const Screen& screen, const SessionOptions& options, RunResult& result) {
    if (options.dump_screen_file) {
        NewFile dump(*options.dump_screen_file, screen_dump(screen), "the screen dump ");
        if (auto problem = dump.put_in_place()) {
            note_output_problem(result, *problem);
        }
    }
    if (options.screenshot_file && options.encode_picture) {
        write_screenshot(screen, options, result);
    }
}
} // namespace

RunResult run_protected(Interpreter& state) {
    RunResult result;
    // Where each stored line came from, so that the words beside the screen name its file.
    LineOrigins origins;
    bool own_origins = state.line_origins == nullptr;
    if (own_origins) {
        state.line_origins = &origins;
    }
    try {
        try {
            state.machine.host.run_begins(state.machine.screen);
            start_up(state);
        } catch (const Failure& failure) {
            report(state, failure.number(), failure.detail(), failure.host_words());
        } catch (const std::bad_alloc&) {
            report(state, error::out_of_memory);
        } catch (const std::length_error&) {
            report(state, error::out_of_string_space);
        }
    } catch (const RunEnded& end) {
        result = result_of(end);
    } catch (const std::exception& unexpected) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        throw; // a fault of tovek's own is the fuzzer's finding
#endif
        // A fault of tovek's own, not of the lesson: said first and plainly, files closed.
        close_files_on_the_way_out(state);
        if (own_origins) {
            state.line_origins = nullptr;
        }
        return {RunStatus::lesson_error, std::string("internal failure: ") + unexpected.what()};
    }
    close_files_on_the_way_out(state);
    result = with_diagnostics(state, std::move(result));
    if (own_origins) {
        state.line_origins = nullptr;
    }
    return result;
}

RunResult run_session(Host& front_end_host, FileStore& files, const SessionOptions& options) {
    std::unique_ptr<Host> recorder;
    if (options.record_keys_file && options.record_keys) {
        recorder = options.record_keys(front_end_host, *options.record_keys_file);
    }
    Host& host = recorder ? *recorder : front_end_host;
    Machine machine(host, files, options.machine);
    Interpreter state(machine);
    state.max_steps = options.max_steps;
    state.call_stack_folder = options.state_folder;
    state.records_folder = options.records_folder;
    state.read_lines_as_written = options.read_lines_as_written;
    state.quiet = options.quiet;
    std::optional<OutputStream> trace;
    if (options.trace_file) {
        state.trace = &trace.emplace(*options.trace_file);
    }
    RunResult result = run_protected(state);
    host.run_over(result);
    write_outputs(machine.screen, options, result);
    if (trace && !trace->flush()) {
        note_output_problem(
            result, cannot_write_words("the trace ", *options.trace_file, trace->problem()));
    }
    // Once all is shown and written, so that no student waits for the folders to be looked
    // through; a run asked to stop ends without it, as soon as it can.
    if (result.status != RunStatus::interrupted) {
        files.remove_left_beside(is_call_stack_file_name);
    }
    return result;
}

} // namespace tovek
