#include "run/run_loop.hpp"

#include "language/text_lines.hpp"
#include "machine/failure.hpp"
#include "run/start_up.hpp"

#include <algorithm>
#include <chrono>

namespace tovek {

namespace {
// A request to stop is looked at every few hundred lines, which a student never notices; the
// step limit is exact. A busy lesson tells the host about its display about 25 times a second.
constexpr uint64_t lines_between_checks = 256;
constexpr std::chrono::milliseconds display_interval{40};

constexpr DecodedLine past_the_last_line{.execute = execute_empty_line};

void look_up_from_the_lines(Interpreter& state) {
    Host& host = state.machine.host;
    if (host.stop_requested()) {
        end_run(state, RunStatus::interrupted);
    }
    if (state.max_steps != 0 && state.steps_run == state.max_steps) {
        end_run(state, RunStatus::step_limit);
    }
    auto now = std::chrono::steady_clock::now();
    if (now - state.display_told >= display_interval) {
        host.display_changed();
        state.display_told = now;
    }
    state.next_limit_check = state.steps_run + lines_between_checks;
    if (state.max_steps != 0) {
        state.next_limit_check = std::min(state.next_limit_check, state.max_steps);
    }
}

// A decoded line is run without fetching its text; should it fail, the report shows it all the
// same. (A line read as it runs has its text already, and a call may have replaced the
// program since.)
int run_line(Interpreter& state, const DecodedLine& line, int number) {
    try {
        return line.execute(state, line, number);
    } catch (const Failure&) {
        if (!line.read_as_it_runs) {
            state.line_text = state.stored_line(state.current_line);
        }
        throw;
    }
}
} // namespace

// What a line's reading added to the tables of decoded operands goes again once it has run.
int run_as_written(Interpreter& state, const DecodedLine& line, int number) {
    state.line_text = state.stored_line(number);
    const std::size_t choices = state.jump_choices.size();
    const std::size_t pieces = state.text_pieces.size();
    DecodedLine now = line;
    now.execute = line.read_as_it_runs->execute;
    line.read_as_it_runs->decode(state, state.line_text, now);
    int next = now.execute(state, now, number);
    state.jump_choices.resize(choices);
    state.text_pieces.resize(pieces);
    if (state.program_to_load) {
        state.program_to_load = false;
        load_program(state);
        next = state.current_line;
    }
    return next;
}

// Between the lines the line number and the count of lines run are kept in registers: the
// state is given the line number before each line and the count before each look-up.
void run_lesson(Interpreter& state) {
    int number = state.current_line;
    uint64_t steps = state.steps_run;
    uint64_t next_check = state.next_limit_check;
    for (;;) {
        state.current_line = number;
        if (steps == next_check) [[unlikely]] {
            state.steps_run = steps;
            look_up_from_the_lines(state);
            next_check = state.next_limit_check;
        }
        ++steps;
        const std::size_t at = static_cast<std::size_t>(number - 1);
        const DecodedLine* line = &past_the_last_line;
        if (at < state.decoded_lines.size()) [[likely]] {
            line = &state.decoded_lines[at];
        }
        number = run_line(state, *line, number);
    }
}

} // namespace tovek
