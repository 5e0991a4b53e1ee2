#pragma once

#include "language/counters.hpp"
#include "language/jumps.hpp"
#include "language/text_lines.hpp"

#include <cstddef>
#include <cstdint>

namespace tovek {

// Where the run loop runs a decoded line. Any line can run through its executor; the commonest
// have places of their own, where their executor's code is written out and the next line's
// place is jumped to from the line's end. A line whose next line is known once the program is
// decoded runs both: a counter change before a computed jump, and a jump onto a jump. A counted
// loop's three lines run together at the place of its change.

// The places of a line's own: the place and the executor whose code it holds.
#define TOVEK_OWN_PLACES(PLACE)                                                                    \
    PLACE(increase, execute_inc)                                                                   \
    PLACE(decrease, execute_dec)                                                                   \
    PLACE(jump, execute_got)                                                                       \
    PLACE(computed_jump, execute_computed_got)                                                     \
    PLACE(passed_over, execute_label) /* a label or a run-time comment */                          \
    PLACE(text, execute_text_line)

// The places of a line that runs together with the one after it: the place, the line's own
// place, the place of the line that runs next, and which line that is: the line after, or the
// jump's target.
#define TOVEK_PAIRED_PLACES(PAIR)                                                                  \
    PAIR(increase_then_computed_jump, increase, computed_jump, line_after)                         \
    PAIR(decrease_then_computed_jump, decrease, computed_jump, line_after)                         \
    PAIR(jump_onto_jump, jump, jump, target)

// The places of a counted loop, the language's loop: a counter change, a computed jump that
// leaves the loop by its list and otherwise goes on to the line after, and a jump back to the
// change. The change has the place, where the three lines run pass after pass as a loop of their
// own (in the page, one that the browser's compiler sees whole). The place, and the change's
// own place.
#define TOVEK_LOOP_PLACES(LOOP)                                                                    \
    LOOP(counting_up_loop, increase)                                                               \
    LOOP(counting_down_loop, decrease)

#define TOVEK_EVERY_PLACE(PLACE)                                                                   \
    TOVEK_OWN_PLACES(PLACE) TOVEK_PAIRED_PLACES(PLACE) TOVEK_LOOP_PLACES(PLACE)

#define TOVEK_PLACE_NAME(place, ...) place,
enum class LinePlace : uint8_t { through_executor, TOVEK_EVERY_PLACE(TOVEK_PLACE_NAME) };
#undef TOVEK_PLACE_NAME

#define TOVEK_PLACE_COUNT(...) +1
constexpr std::size_t line_place_count = 1 TOVEK_EVERY_PLACE(TOVEK_PLACE_COUNT);
#undef TOVEK_PLACE_COUNT

// The executor whose code a place of a line's own holds; none for any other place.
constexpr Executor executor_at(LinePlace place) {
    switch (place) {
#define TOVEK_PLACE_EXECUTOR(place, executor)                                                      \
    case LinePlace::place:                                                                         \
        return executor;
        TOVEK_OWN_PLACES(TOVEK_PLACE_EXECUTOR)
#undef TOVEK_PLACE_EXECUTOR
    default:
        return nullptr;
    }
}

} // namespace tovek
