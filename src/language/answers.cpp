#include "language/answers.hpp"

#include "language/counters.hpp"
#include "language/variables.hpp"
#include "machine/text.hpp"

#include <string>
#include <string_view>

namespace tovek {

namespace {
// The first twelve columns of a ".mat" line hold the command and its counter and amount.
constexpr std::size_t first_pattern_index = 12;

bool pattern_fits(const Interpreter& state, std::string_view pattern) {
    if (state.exact_match != 0) {
        return state.last_answer == pattern;
    }
    return find_text(1, state.last_answer, pattern) != 0;
}
} // namespace

// The patterns run from column 13, each up to the next "." or the end of the line; a final
// "." starts no further pattern.
bool any_pattern_fits(const Interpreter& state, std::string_view line) {
    std::size_t start = first_pattern_index;
    while (start < line.size()) {
        std::size_t end = line.find('.', start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        if (pattern_fits(state, line.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

int execute_acc(Interpreter& state, const DecodedLine&, int number) {
    std::string answer = state.machine.keyboard.prompt_line("");
    if (state.fold_answers != 0) {
        answer = to_upper(answer);
    }
    state.last_answer = answer;
    std::size_t opening = state.line_text.find('<');
    if (opening != std::string::npos) {
        Reference reference = reference_name(state.line_text, static_cast<int>(opening) + 1);
        store_variable(state, reference.name, answer);
    }
    return number + 1;
}

int execute_mat(Interpreter& state, const DecodedLine&, int number) {
    substitute_variables(state);
    const std::string& line = state.line_text;
    int counter = counter_number_of(line);
    int16_t amount = amount_of(line);
    if (any_pattern_fits(state, line)) {
        state.counters[counter] = static_cast<int16_t>(state.counters[counter] + amount);
    }
    return number + 1;
}

// The patterns start at column 13, after the counter and the amount.
void check_mat(LineCheck& check) {
    if (check.text.size() < first_pattern_index) {
        check.say(Severity::warning, "mat-too-short",
                  "the '.mat' line is too short to hold a counter and an amount before its "
                  "patterns in column 13");
    }
    check_counter_digit(check);
    check_amount(check);
    check_references(check);
}

// The line as it ran, its references in place.
std::string mat_decision(const Interpreter& state, int, int) {
    return any_pattern_fits(state, state.line_text) ? "matched" : "not matched";
}

std::string answer_cause(const Interpreter& state, int error) {
    return error == language_message ? unknown_variable_words(state) : "";
}

int execute_exa(Interpreter& state, const DecodedLine&, int number) {
    state.exact_match = 1;
    return number + 1;
}

int execute_key(Interpreter& state, const DecodedLine&, int number) {
    state.exact_match = 0;
    return number + 1;
}

bool decode_cas(Interpreter&, std::string_view line, DecodedLine& into) {
    into.amount = static_cast<int16_t>(find_text(1, line, ".caseon"));
    return true;
}

int execute_cas(Interpreter& state, const DecodedLine& line, int number) {
    state.fold_answers = line.amount;
    return number + 1;
}

} // namespace tovek
