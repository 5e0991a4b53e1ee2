#include "presentation/answers.hpp"

#include "console/text.hpp"
#include "language/counters.hpp"
#include "language/variables.hpp"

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
} // namespace

void execute_acc(Interpreter& state) {
    std::string answer = state.machine.keyboard.prompt_line("");
    if (state.fold_answers != 0) {
        answer = to_upper(answer);
    }
    state.last_answer = answer;
    ++state.current_line;
    std::size_t opening = state.line_text.find('<');
    if (opening == std::string::npos) {
        return;
    }
    Reference reference = reference_name(state.line_text, static_cast<int>(opening) + 1);
    store_variable(state, reference.name, answer);
}

void execute_mat(Interpreter& state) {
    substitute_variables(state);
    const std::string& line = state.line_text;
    int counter = counter_number_of(line);
    int16_t amount = amount_of(line);
    if (any_pattern_fits(state, line)) {
        state.counters[counter] = static_cast<int16_t>(state.counters[counter] + amount);
    }
    ++state.current_line;
}

} // namespace tovek
