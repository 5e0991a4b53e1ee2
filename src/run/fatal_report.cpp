#include "run/fatal_report.hpp"

#include "machine/failure.hpp"
#include "run/causes.hpp"

#include <utility>

namespace tovek {

namespace {
void print_error_kind(Screen& screen, int error) {
    switch (error) {
    case error::overflow:
        screen.print_text("NUMERIC OVERFLOW");
        break;
    case error::out_of_memory:
        screen.print_text("OUT OF MEMORY");
        break;
    case error::out_of_string_space:
        screen.print_text("OUT OF INTERNAL STRING SPACE");
        break;
    case error::file_not_found:
        screen.print_text("REQUESTED FILE WAS NOT FOUND");
        break;
    default:
        screen.print_text("INTERNAL ERROR NUMBER ");
        screen.print_number(error);
        break;
    }
    screen.print_line_end();
}
} // namespace

void report_fatal_error(Interpreter& state, int error, std::string detail,
                        const std::string& host_words) {
    Screen& screen = state.machine.screen;
    // A failure that brings its own words (another run holds the file) has said it all.
    if (detail.empty()) {
        state.diagnostics.push_back(failure_diagnostic(state, error, host_words));
    }
    // While a program loads, nothing of it has run yet: the lines stored so far tell where.
    int line_number = state.current_line == 0 ? state.line_count() : state.current_line;
    screen.print_text("FATAL ERROR IN LINE NUMBER ");
    screen.print_number(line_number);
    screen.print_line_end();
    screen.print_text(state.line_text);
    screen.print_line_end();
    print_error_kind(screen, error);
    screen.print_text("***** TOVEK RUN TERMINATED *****");
    screen.print_line_end();
    end_run(state, RunStatus::lesson_error, std::move(detail));
}

} // namespace tovek
