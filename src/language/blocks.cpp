#include "language/blocks.hpp"

#include "language/counters.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "state/lesson_error.hpp"

#include <cstdint>

namespace tovek {

namespace {
int16_t& taken_flag(Interpreter& state) {
    return state.if_taken[state.if_depth - 1];
}
} // namespace

namespace {
// The form of a line whose threshold is worth more than 32767: it fails, but only once the
// depth of the blocks has been looked at.
constexpr uint8_t threshold_overflows = 1;
} // namespace

// The counter digit stands in column 11, anything else there meaning counter 0. The short
// form ".if (k)" asks for at least 1; the long form names its threshold after ",".
bool decode_if(Interpreter&, std::string_view line, DecodedLine& into) {
    int digit = digit_value(character_at(line, 11));
    into.counter = static_cast<uint8_t>(digit < 0 ? 0 : digit);
    std::optional<int16_t> threshold =
        character_at(line, 12) == ')' ? int16_t{1} : amount_within_range(line);
    into.amount = threshold.value_or(0);
    into.form = threshold ? 0 : threshold_overflows;
    return true;
}

int execute_if(Interpreter& state, const DecodedLine& line, int) {
    // An eleventh open block has no flag to keep its branch in: the run ends with the report.
    if (state.if_depth == deepest_block) {
        throw Failure(error::illegal_function_call);
    }
    ++state.if_depth;
    if (line.form == threshold_overflows) {
        throw Failure(error::overflow);
    }
    if (line.amount > state.counters[line.counter]) {
        taken_flag(state) = 0;
        skip_conditional(state);
    } else {
        taken_flag(state) = 1;
    }
    return state.current_line + 1;
}

int execute_els(Interpreter& state, const DecodedLine&, int) {
    if (state.if_depth >= 1 && taken_flag(state) != 0) {
        skip_conditional(state);
    }
    return state.current_line + 1;
}

int execute_endd(Interpreter& state, const DecodedLine&, int number) {
    if (state.if_depth > 0) {
        --state.if_depth;
    }
    return number + 1;
}

// Counts the blocks it passes on the way. A skip that finds no end is said at the line it
// began at, the one the author has to mend.
void skip_conditional(Interpreter& state) {
    const int start = state.if_depth;
    const int began = state.current_line;
    for (;;) {
        ++state.current_line;
        const std::string& line = state.stored_line(state.current_line);
        if (line.empty()) {
            state.current_line = began;
            end_with_message(state, {"*** FATAL ERROR - NO .enddo FOUND FOR IF CLAUSE"});
        }
        if (line.starts_with(".else") && state.if_depth == start) {
            return;
        }
        if (line.starts_with(".endd")) {
            if (--state.if_depth < start) {
                return;
            }
        } else if (line.starts_with(".if")) {
            ++state.if_depth;
        }
    }
}

} // namespace tovek
