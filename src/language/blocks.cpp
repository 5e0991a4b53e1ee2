#include "language/blocks.hpp"

#include "language/counters.hpp"
#include "language/failure_words.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "state/lesson_error.hpp"

#include <cstdint>

namespace tovek {

namespace {
int16_t& taken_flag(Interpreter& state) {
    return state.if_taken[state.if_depth - 1];
}

// The form of a line whose threshold is worth more than 32767: it fails, but only once the
// depth of the blocks has been looked at.
constexpr uint8_t threshold_overflows = 1;

// The skip that began at the running line stops at the first empty line after it.
std::string skip_stop_in_words(const Interpreter& state) {
    int stop = state.current_line + 1;
    while (stop <= state.line_count() && !state.stored_line(stop).empty()) {
        ++stop;
    }
    if (stop > state.line_count()) {
        return "the lesson ends before the block's .enddo";
    }
    return "the empty line " + line_in_words(state, stop) + " inside the block stops the skip";
}

std::string skip_cause(const Interpreter& state) {
    return "the skip over the block reaches no .enddo: " + skip_stop_in_words(state);
}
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

int execute_if(Interpreter& state, const DecodedLine& line, int number) {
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
        return skip_conditional(state, number);
    }
    taken_flag(state) = 1;
    return number + 1;
}

int execute_els(Interpreter& state, const DecodedLine&, int number) {
    if (state.if_depth >= 1 && taken_flag(state) != 0) {
        return skip_conditional(state, number);
    }
    return number + 1;
}

int execute_endd(Interpreter& state, const DecodedLine&, int number) {
    if (state.if_depth > 0) {
        --state.if_depth;
    }
    return number + 1;
}

SkipMark skip_mark_of(std::string_view line) {
    if (line.empty()) {
        return SkipMark::empty_line;
    }
    if (line.starts_with(".else")) {
        return SkipMark::else_line;
    }
    if (line.starts_with(".endd")) {
        return SkipMark::enddo_line;
    }
    return line.starts_with(".if") ? SkipMark::if_line : SkipMark::other;
}

// Counts the blocks it passes on the way: an ".else" ends it only in its own block.
int skip_stop_line(const Interpreter& state, int from) {
    int depth = 0;
    for (int line = from + 1;; ++line) {
        switch (skip_mark_of(state.stored_line(line))) {
        case SkipMark::empty_line:
            return 0;
        case SkipMark::else_line:
            if (depth == 0) {
                return line;
            }
            break;
        case SkipMark::enddo_line:
            if (--depth < 0) {
                return line;
            }
            break;
        case SkipMark::if_line:
            ++depth;
            break;
        case SkipMark::other:
            break;
        }
    }
}

// A skip that finds no end is said at the line it began at, the one the author has to mend.
// Stopped by its ".enddo", the block is closed.
int skip_conditional(Interpreter& state, int from) {
    const int stop = skip_stop_line(state, from);
    if (stop == 0) {
        end_with_message(state, {"*** FATAL ERROR - NO .enddo FOUND FOR IF CLAUSE"});
    }
    if (skip_mark_of(state.stored_line(stop)) == SkipMark::enddo_line) {
        --state.if_depth;
    }
    return stop + 1;
}

void if_next_lines(const Interpreter& state, const DecodedLine&, int number, Surroundings,
                   NextLines& next) {
    next.may_run(number + 1);
    if (int stop = skip_stop_line(state, number)) {
        next.passes(stop);
        next.may_run(stop + 1);
    }
}

// In the taken branch of a block it skips to the block's end; anywhere else, or where no end
// is found (a jump into the block may meet it with none open), it is passed over.
void els_next_lines(const Interpreter& state, const DecodedLine&, int number, Surroundings around,
                    NextLines& next) {
    const int stop = around.in_taken_branch != Known::no ? skip_stop_line(state, number) : 0;
    if (stop != 0) {
        next.passes(stop);
        next.may_run(stop + 1);
    }
    if (stop == 0 || around.in_taken_branch != Known::yes) {
        next.may_run(number + 1);
    }
}

void check_if(LineCheck& check) {
    check_digit_column(check, 11);
    if (character_at(check.text, 12) != ')') {
        check_amount(check, "the score is compared with 0");
    }
}

std::string if_decision(const Interpreter&, int number, int next) {
    return next == number + 1 ? "taken" : "skipped to line " + std::to_string(next);
}

std::string if_cause(const Interpreter& state, int error) {
    if (error == error::illegal_function_call && state.if_depth == deepest_block) {
        return "too many open blocks: ten .if blocks are open already (a .goto out of an .if "
               "block leaves that block open)";
    }
    return error == language_message ? skip_cause(state) : "";
}

std::string els_cause(const Interpreter& state, int error) {
    return error == language_message ? skip_cause(state) : "";
}

} // namespace tovek
