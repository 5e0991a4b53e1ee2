/*
 * Carries a run from the title box to its result. run calls start_up, which asks for the student's
 * name, takes the program name from the command tail or a prompt, loads the program through
 * channel 1 and hands over to run_lesson, which does not return. Control comes back to run as an
 * exception, and the handlers there turn it into a RunResult once the files are closed. The steps
 * share one Interpreter state, whose signed_on flag decides how a failure is reported.
 */
#include "core/start_up.hpp"

#include "chaining/fatal_report.hpp"
#include "chaining/file_search.hpp"
#include "console/character_set.hpp"
#include "console/failure.hpp"
#include "core/line_decoder.hpp"
#include "core/loader.hpp"
#include "core/run_loop.hpp"

#include <array>
#include <new>

namespace tovek {

namespace {
std::string framed(std::string_view inside) {
    return "\xBA" + std::string(inside) + "\xBA";
}

// Each row is 22 characters wide, 20 inside and a border character at either end, so a changed
// text must stay at 20 to keep the right edge straight.
void draw_title_box(Screen& screen) {
    const std::string rule(20, '\xCD');
    const std::array<std::string, 7> rows = {
        "\xC9" + rule + "\xBB",         framed("                    "),
        framed("    PC-TOVEK 3.1    "), framed("         by         "),
        framed("  Odile R. Vantross "), framed("                    "),
        "\xC8" + rule + "\xBC",
    };
    for (const std::string& row : rows) {
        screen.tab_to(30);
        screen.print_text(row);
        screen.print_line_end();
    }
}

void choose_program(Interpreter& state) {
    std::string tail = state.machine.command_tail();
    if (tail.empty()) {
        ask_for_program(state);
        return;
    }
    state.program_file = tail;
    state.program_name = tail;
    // A new name starts with path_position back at 0, as in ask_for_program, so no position
    // reached for an earlier name carries over.
    state.path_position = 0;
}
} // namespace

void ask_for_program(Interpreter& state) {
    state.program_file = state.machine.keyboard.prompt_field("ENTER PROGRAM TO BE RUN ");
    state.program_name = state.program_file;
    state.path_position = 0;
}

void start_up(Interpreter& state) {
    Machine& machine = state.machine;
    machine.screen.clear_screen();
    draw_title_box(machine.screen);
    state.search_path = machine.environment_value("PATH");
    state.student_name = machine.keyboard.prompt_field("ENTER YOUR NAME ");
    state.start_date = machine.clock.today_text();
    state.start_time = machine.clock.clock_text();
    choose_program(state);
    load_program(state);
    run_lesson(state);
}

void load_program(Interpreter& state) {
    state.signed_on = true; // from here on every failure ends in the fatal error report
    Channels& channels = state.machine.channels;
    for (;;) {
        try {
            channels.open_file(1, state.program_file, OpenMode::input);
            break;
        } catch (const Failure& failure) {
            // Only prompt_again asks for another name; after any other returned value the loop
            // opens whatever state.program_file holds by then. A failure thrown while recovering
            // or asking leaves load_program, since a handler does not guard itself.
            if (recover_program_open(state, failure.number()) == ProgramRecovery::prompt_again) {
                ask_for_program(state);
            }
        }
    }
    load_file(state, 1);
    channels.close_file(1);
    decode_program(state);
    ++state.current_line;
}

namespace {
// Closes the files before the result is built, so a new way out of run should return through here
// too.
RunResult ended(Interpreter& state, RunStatus status, std::string message = "") {
    close_files_on_the_way_out(state);
    return {status, std::move(message)};
}

// Before signed_on is set, the error number only goes into the message. Afterwards
// report_fatal_error takes over, and its exits are caught here because the handlers of run do not
// cover code called from one of them.
RunResult fatal_report(Interpreter& state, int error) {
    if (!state.signed_on) {
        return ended(state, RunStatus::lesson_error,
                     "error " + std::to_string(error) + " before a lesson was opened");
    }
    try {
        report_fatal_error(state, error);
    } catch (const RunEnded& end) {
        return ended(state, end.status());
    } catch (const InputEnded&) {
        return ended(state, RunStatus::input_ended, "keyboard input ended");
    }
}
} // namespace

RunResult run(Interpreter& state) {
    try {
        start_up(state);
    } catch (const RunEnded& end) {
        switch (end.status()) {
        case RunStatus::step_limit:
            return ended(state, end.status(), "step limit reached");
        case RunStatus::interrupted:
            return ended(state, end.status(), "interrupted");
        default:
            return ended(state, end.status());
        }
    } catch (const InputEnded&) {
        return ended(state, RunStatus::input_ended, "keyboard input ended");
    } catch (const KeyWaitInterrupted&) {
        return ended(state, RunStatus::interrupted, "interrupted");
    } catch (const Failure& failure) {
        return fatal_report(state, failure.number());
    } catch (const std::bad_alloc&) {
        // bad_alloc and length_error derive from std::exception, so their handlers must stand
        // before the general one to be reported under an error number.
        return fatal_report(state, error::out_of_memory);
    } catch (const std::length_error&) {
        return fatal_report(state, error::out_of_string_space);
    } catch (const MissingFont& missing) {
        return ended(state, RunStatus::lesson_error, missing.what());
    } catch (const std::exception& unexpected) {
        // A fault of tovek's own, not of the lesson: say so plainly and leave with files closed.
        return ended(state, RunStatus::lesson_error,
                     std::string("internal failure: ") + unexpected.what());
    }
    return ended(state, RunStatus::lesson_ended);
}

} // namespace tovek
