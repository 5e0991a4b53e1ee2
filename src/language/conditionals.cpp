#include "language/conditionals.hpp"

#include "console/failure.hpp"
#include "console/text.hpp"
#include "core/lesson_error.hpp"
#include "language/counters.hpp"

#include <cstdint>

namespace tovek {

namespace {
constexpr int deepest_block = 10;

int16_t& taken_flag(Interpreter& state) {
    return state.if_taken[state.if_depth - 1];
}

// The counter digit stands in column 11; anything else there means counter 0.
int block_counter_of(std::string_view line) {
    int digit = digit_value(character_at(line, 11));
    return digit < 0 ? 0 : digit;
}

// The short form ".if (k)" asks for at least 1; the long form names its threshold after ",".
int16_t threshold_of(std::string_view line) {
    return character_at(line, 12) == ')' ? int16_t{1} : amount_of(line);
}
} // namespace

void execute_if(Interpreter& state) {
    // An eleventh open block has no flag to keep its branch in: the run ends with the report.
    if (state.if_depth == deepest_block) {
        throw Failure(error::illegal_function_call);
    }
    ++state.if_depth;
    int16_t counter = state.counters[block_counter_of(state.line_text)];
    if (threshold_of(state.line_text) > counter) {
        taken_flag(state) = 0;
        skip_conditional(state);
    } else {
        taken_flag(state) = 1;
    }
    ++state.current_line;
}

void execute_els(Interpreter& state) {
    if (state.if_depth >= 1 && taken_flag(state) != 0) {
        skip_conditional(state);
    }
    ++state.current_line;
}

void execute_endd(Interpreter& state) {
    ++state.current_line;
    if (state.if_depth > 0) {
        --state.if_depth;
    }
}

// Runs forward over the stored lines, counting the blocks it passes, to the ".else" or
// ".enddo" of the block it started in.
void skip_conditional(Interpreter& state) {
    const int start = state.if_depth;
    for (;;) {
        ++state.current_line;
        const std::string& line = state.stored_line(state.current_line);
        if (line.empty()) {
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
