#include "run/run_loop.hpp"

#include "machine/failure.hpp"
#include "run/decoding.hpp"
#include "run/line_places.hpp"
#include "run/loader.hpp"

#include <algorithm>
#include <chrono>

namespace tovek {

namespace {
// A request to stop is looked at every few hundred lines, which a student never notices; the
// step limit is exact. A busy lesson tells the host about its display about 25 times a second.
constexpr uint64_t lines_between_checks = 256;
constexpr std::chrono::milliseconds display_interval{40};

// Once `state.next_limit_check` lines have run; gives the number of lines to run before the
// next look-up.
[[gnu::cold, gnu::noinline]] uint64_t look_up_from_the_lines(Interpreter& state) {
    state.steps_run = state.next_limit_check;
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
    return state.next_limit_check - state.steps_run;
}

// A decoded line is run without fetching its text; should it fail, the report shows it all the
// same. (A line read as it runs has its text already, and a call may have replaced the
// program since.) A call or a return has the next program loaded once it has run.
int run_line(Interpreter& state, const DecodedLine& line, int number) {
    const bool read_as_it_runs = line.reads_as_it_runs;
    int next = 0;
    try {
        next = line.execute(state, line, number);
    } catch (const Failure&) {
        if (!read_as_it_runs) {
            state.line_text = state.stored_line(state.current_line);
        }
        throw;
    }
    if (state.program_to_load) {
        state.program_to_load = false;
        load_program(state);
        next = state.current_line;
    }
    return next;
}

// The same for a line at a place of its own, whose executor is known here and never reads the
// line as it runs.
template <Executor execute>
[[gnu::always_inline]] inline int run_placed(Interpreter& state, const DecodedLine& line,
                                             int number) {
    try {
        return execute(state, line, number);
    } catch (const Failure&) {
        state.line_text = state.stored_line(state.current_line);
        throw;
    }
}
} // namespace

// Each place ends by going straight to the place of the line that runs next: a jump from every
// place's end, which the processor learns to foresee place by place, where a single jump for
// every line could not be foreseen. A line at a place of its own goes on to a stored line or
// to the one past the end (see `decode_program`), so only a line run through its executor has
// its next line number checked. Between the lines the line number and the lines left before
// the next look-up are kept in registers; the state is given the line number before each
// line.
void run_lesson(Interpreter& state) {
    // In the order of `LinePlace`.
#define TOVEK_PLACE_ADDRESS(place, ...) &&place,
    static const void* const places[] = {&&through_executor,
                                         TOVEK_OWN_PLACES(TOVEK_PLACE_ADDRESS)
                                             TOVEK_PAIRED_PLACES(TOVEK_PLACE_ADDRESS)};
#undef TOVEK_PLACE_ADDRESS
    static_assert(sizeof places / sizeof places[0] == line_place_count);
    const DecodedLine* lines = state.decoded_lines.data();
    std::size_t past_the_end = state.decoded_lines.size() - 1;
    const DecodedLine* line = nullptr;
    int number = state.current_line;
    auto left = static_cast<int64_t>(state.next_limit_check - state.steps_run);

// Counts the line about to run, and looks up from the lines when it is time.
#define TOVEK_LINE_BEGINS()                                                                        \
    if (--left < 0) [[unlikely]] {                                                                 \
        left = static_cast<int64_t>(look_up_from_the_lines(state)) - 1;                            \
    }                                                                                              \
    state.current_line = number
// On to line `number`, which is stored or the one past the end, at its place.
#define TOVEK_NEXT_LINE()                                                                          \
    do {                                                                                           \
        TOVEK_LINE_BEGINS();                                                                       \
        line = &lines[number - 1];                                                                 \
        goto* places[static_cast<uint8_t>(line->place)];                                           \
    } while (false)
// On to line `number`, the jump's target, which is stored and has that place.
#define TOVEK_STRAIGHT_TO_target(place)                                                            \
    do {                                                                                           \
        TOVEK_LINE_BEGINS();                                                                       \
        line = &lines[number - 1];                                                                 \
        goto place;                                                                                \
    } while (false)
// On to the line after, which has that place.
#define TOVEK_STRAIGHT_TO_line_after(place)                                                        \
    do {                                                                                           \
        TOVEK_LINE_BEGINS();                                                                       \
        ++line;                                                                                    \
        goto place;                                                                                \
    } while (false)

    TOVEK_NEXT_LINE();
through_executor:
    number = run_line(state, *line, number);
    // A call or a return may have put another program in memory. Any line number that is
    // not stored reads as the empty line past the end.
    lines = state.decoded_lines.data();
    past_the_end = state.decoded_lines.size() - 1;
    if (static_cast<std::size_t>(number - 1) > past_the_end) {
        TOVEK_LINE_BEGINS();
        line = &lines[past_the_end];
        goto through_executor;
    }
    TOVEK_NEXT_LINE();
// A place of a line's own goes on to the next line's place; a pair goes straight to the place
// its second line has.
#define TOVEK_OWN_PLACE_CODE(place, executor)                                                      \
    place:                                                                                         \
    number = run_placed<executor>(state, *line, number);                                           \
    TOVEK_NEXT_LINE();
#define TOVEK_PAIRED_PLACE_CODE(place, first, then, next_line)                                     \
    place:                                                                                         \
    number = run_placed<executor_at(LinePlace::first)>(state, *line, number);                      \
    TOVEK_STRAIGHT_TO_##next_line(then);
    TOVEK_OWN_PLACES(TOVEK_OWN_PLACE_CODE)
    TOVEK_PAIRED_PLACES(TOVEK_PAIRED_PLACE_CODE)
#undef TOVEK_PAIRED_PLACE_CODE
#undef TOVEK_OWN_PLACE_CODE

#undef TOVEK_STRAIGHT_TO_line_after
#undef TOVEK_STRAIGHT_TO_target
#undef TOVEK_NEXT_LINE
#undef TOVEK_LINE_BEGINS
}

} // namespace tovek
