#include "run/run_loop.hpp"

#include "machine/failure.hpp"
#include "run/decoding.hpp"
#include "run/line_places.hpp"
#include "run/loader.hpp"

#include <algorithm>
#include <chrono>

namespace tovek {

namespace {
// A request to stop is looked at every few thousand lines, which a student never notices (and
// in the page each look asks the browser's clock); the step limit is exact. A busy lesson tells
// the host about its display about 25 times a second.
constexpr uint64_t lines_between_checks = 4096;
constexpr std::chrono::milliseconds display_interval{40};

// Once `state.next_limit_check` lines have run; sets the step count of the next look-up.
[[gnu::cold, gnu::noinline]] void look_up_from_the_lines(Interpreter& state) {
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
}

// A call or a return has the next program loaded once it has run.
int run_line(Interpreter& state, const DecodedLine& line, int number) {
    int next = line.execute(state, line, number);
    if (state.program_to_load) {
        load_program(state);
        state.program_to_load = false; // left set should the load fail, for `run_lesson`
        next = state.current_line;
    }
    return next;
}

// Where the lines at their places hand over to `run_lines`: at line `number`, counted already,
// to be run through its executor; or before line `number`, not counted yet, to look up from
// the lines.
struct Handover {
    int number;
    bool to_look_up;
};

// The line a number reads as: any line number that is not stored reads as the empty line past
// the end.
const DecodedLine& line_numbered(const Interpreter& state, int number) {
    std::size_t past_the_end = state.decoded_lines.size() - 1;
    return state.decoded_lines[std::min(static_cast<std::size_t>(number - 1), past_the_end)];
}

// WebAssembly has no jump to an address: there a computed goto becomes a table of the places'
// numbers in memory, looked up before the one jump that all places share. A switch on the line's
// place makes that same jump without the look-up.
#if defined(__wasm__)
#define TOVEK_PLACES_BY_SWITCH 1
#else
#define TOVEK_PLACES_BY_SWITCH 0
#endif

// Each place ends by going straight to the place of the line that runs next: a jump from every
// place's end, which the processor learns to foresee place by place, where a single jump for
// every line could not be foreseen. A line at a place of its own goes on to a stored line or
// to the one past the end (see `decode_program`). Between the lines the line number and the
// lines left before the next look-up are kept in registers; the state is given the line
// number before each line. Nothing here waits for the student or the host: what may (a line
// run through its executor, the look-up) is handed over, so that in the page only the caller
// is made ready to be suspended at a wait, and the lines run as they are.
[[gnu::noinline]] Handover run_lines_at_their_places(Interpreter& state, int number) {
#if TOVEK_PLACES_BY_SWITCH
#define TOVEK_GO_TO_PLACE() goto place_of_line
#else
    // In the order of `LinePlace`.
#define TOVEK_PLACE_ADDRESS(place, ...) &&place,
    static const void* const places[] = {&&through_executor,
                                         TOVEK_EVERY_PLACE(TOVEK_PLACE_ADDRESS)};
#undef TOVEK_PLACE_ADDRESS
    static_assert(sizeof places / sizeof places[0] == line_place_count);
#define TOVEK_GO_TO_PLACE() goto* places[static_cast<uint8_t>(line->place)]
#endif
    const DecodedLine* lines = state.decoded_lines.data();
    const DecodedLine* line = nullptr;
    auto left = static_cast<int64_t>(state.next_limit_check - state.steps_run);

// Counts the line about to run, or hands over to look up from the lines when it is time.
#define TOVEK_LINE_BEGINS()                                                                        \
    if (--left < 0) [[unlikely]] {                                                                 \
        return {number, true};                                                                     \
    }                                                                                              \
    state.current_line = number
// On to line `number`, which is stored or the one past the end, at its place.
#define TOVEK_NEXT_LINE()                                                                          \
    do {                                                                                           \
        TOVEK_LINE_BEGINS();                                                                       \
        line = &lines[number - 1];                                                                 \
        TOVEK_GO_TO_PLACE();                                                                       \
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

    if (static_cast<std::size_t>(number - 1) >= state.decoded_lines.size() - 1) {
        TOVEK_LINE_BEGINS();
        goto through_executor;
    }
    TOVEK_NEXT_LINE();
#if TOVEK_PLACES_BY_SWITCH
place_of_line:
    switch (line->place) {
#define TOVEK_PLACE_CASE(place, ...)                                                               \
    case LinePlace::place:                                                                         \
        goto place;
        TOVEK_PLACE_CASE(through_executor)
        TOVEK_EVERY_PLACE(TOVEK_PLACE_CASE)
#undef TOVEK_PLACE_CASE
    }
#endif
through_executor:
    state.steps_run = state.next_limit_check - static_cast<uint64_t>(left);
    return {number, false};
// A place of a line's own goes on to the next line's place; a pair goes straight to the place
// its second line has.
#define TOVEK_OWN_PLACE_CODE(place, executor)                                                      \
    place:                                                                                         \
    number = executor(state, *line, number);                                                       \
    TOVEK_NEXT_LINE();
#define TOVEK_PAIRED_PLACE_CODE(place, first, then, next_line)                                     \
    place:                                                                                         \
    number = executor_at(LinePlace::first)(state, *line, number);                                  \
    TOVEK_STRAIGHT_TO_##next_line(then);
// A counted loop goes round from its change to its jump back, which goes to the change (see
// `loop_place` in decoding.cpp), for as long as its computed jump goes on to the line after.
#define TOVEK_LOOP_PLACE_CODE(place, change)                                                       \
    place:                                                                                         \
    for (;;) {                                                                                     \
        number = executor_at(LinePlace::change)(state, *line, number);                             \
        TOVEK_LINE_BEGINS();                                                                       \
        const int test = number;                                                                   \
        number = execute_computed_got(state, line[1], number);                                     \
        if (number != test + 1) {                                                                  \
            TOVEK_NEXT_LINE();                                                                     \
        }                                                                                          \
        TOVEK_LINE_BEGINS();                                                                       \
        number = execute_got(state, line[2], number);                                              \
        TOVEK_LINE_BEGINS();                                                                       \
    }
    TOVEK_OWN_PLACES(TOVEK_OWN_PLACE_CODE)
    TOVEK_PAIRED_PLACES(TOVEK_PAIRED_PLACE_CODE)
    TOVEK_LOOP_PLACES(TOVEK_LOOP_PLACE_CODE)
#undef TOVEK_LOOP_PLACE_CODE
#undef TOVEK_PAIRED_PLACE_CODE
#undef TOVEK_OWN_PLACE_CODE

#undef TOVEK_GO_TO_PLACE
#undef TOVEK_STRAIGHT_TO_line_after
#undef TOVEK_STRAIGHT_TO_target
#undef TOVEK_NEXT_LINE
#undef TOVEK_LINE_BEGINS
}

// The lines at their places, and what they hand over. No line is run inside a `try`: where
// exceptions are not the processor's own (the page), every call in one would cost a trip out
// of the lines.
[[noreturn]] void run_lines(Interpreter& state) {
    Handover handover = run_lines_at_their_places(state, state.current_line);
    for (;;) {
        const int number = handover.number;
        if (handover.to_look_up) {
            look_up_from_the_lines(state);
            handover = run_lines_at_their_places(state, number);
        } else {
            const int next = run_line(state, line_numbered(state, number), number);
            handover = run_lines_at_their_places(state, next);
        }
    }
}
} // namespace

// A decoded line is run without fetching its text; should it fail, the report shows it all the
// same. (A line read as it runs has its text already, and a call may have replaced the program
// since; a program that fails to load is reported with the line that asked for it.)
void run_lesson(Interpreter& state) {
    try {
        run_lines(state);
    } catch (const Failure&) {
        if (!state.failed_as_read && !state.program_to_load) {
            state.line_text = state.stored_line(state.current_line);
        }
        throw;
    }
}

} // namespace tovek
