/*
 * Reads a student's answer and compares it with the patterns of a ".mat" line, adding to a counter
 * when one fits. The parts meet in the interpreter's state: `execute_acc` leaves the answer in
 * `last_answer`, which `execute_mat` then compares. Two settings last from line to line:
 * `fold_answers` acts when an answer is read, so it must be set before, while `exact_match` acts
 * at the comparison and so also governs an answer already read. The check functions look at a
 * line's text without running it and warn where the run would take it otherwise than it looks.
 */
#include "language/answers.hpp"

#include "language/counters.hpp"
#include "language/variables.hpp"
#include "machine/text.hpp"

#include <algorithm>
#include <string>
#include <string_view>

namespace tovek {

namespace {
// The first twelve columns of a ".mat" line hold the command and its counter and amount.
constexpr std::size_t first_pattern_index = 12;

// Exact matching wants the whole answer equal to the pattern, blanks included; otherwise the
// pattern may stand anywhere in the answer. Folding changes only the answer, never the pattern.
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
    // In ".mat (1),1  yes.no" the first pattern starts at index 12 and ends at the "." at 15,
    // giving "yes", then "no". A line of twelve characters or fewer has no pattern and never fits.
    std::size_t start = first_pattern_index;
    while (start < line.size()) {
        std::size_t end = line.find('.', start);
        if (end == std::string_view::npos) {
            end = line.size();
        }
        // Two dots in a row give an empty pattern, which under exact matching fits an empty
        // answer.
        if (pattern_fits(state, line.substr(start, end - start))) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

int execute_acc(Interpreter& state, const DecodedLine&, int number) {
    std::string answer = state.machine.keyboard.prompt_line("");
    // Folded before it is stored, so `last_answer` and the variable hold the same text.
    if (state.fold_answers != 0) {
        answer = to_upper(answer);
    }
    state.last_answer = answer;
    // The variable is optional, and only the first "<" counts. The line is not substituted first,
    // as `execute_mat` does, because the reference names where the answer goes.
    std::size_t opening = state.line_text.find('<');
    if (opening != std::string::npos) {
        Reference reference = reference_name(state.line_text, static_cast<int>(opening) + 1);
        store_variable(state, reference.name, answer);
    }
    return number + 1;
}

int execute_mat(Interpreter& state, const DecodedLine&, int number) {
    // Must come first: the counter, the amount and the patterns are all read from the substituted
    // line, so a "." within a variable's value ends a pattern too.
    substitute_variables(state);
    const std::string& line = state.line_text;
    int counter = counter_number_of(line);
    int16_t amount = amount_of(line);
    if (any_pattern_fits(state, line)) {
        // Added once, however many patterns fit. The sum is cut back to 16 bits, so 32767 + 1
        // becomes -32768.
        state.counters[counter] = static_cast<int16_t>(state.counters[counter] + amount);
    }
    return number + 1;
}

namespace {
// A word that runs from column 12 into column 13 is cut: the run reads it from column 13 on.
void check_first_pattern_column(LineCheck& check) {
    const std::string& line = check.text;
    const std::size_t comma = line.find(',');
    // The index just after the amount's digits. If they run to the end of the line this is `npos`,
    // which the test below takes as an amount reaching past column 12.
    const std::size_t amount_end =
        comma == std::string::npos ? 0 : line.find_first_not_of("0123456789", comma + 1);
    const std::size_t before = first_pattern_index - 1;
    if (line.size() <= first_pattern_index || line[before] == ' ' || amount_end > before ||
        line[first_pattern_index] == ' ' || line[first_pattern_index] == '.') {
        return;
    }
    // In ".mat (1),1 yes" the "y" is at index 11, so the run compares "es" while the word meant is
    // "yes". With no later ".", the oversized count makes `substr` take the rest of the line.
    const std::size_t word = line.find_last_of(" ,", before) + 1;
    check.say(Severity::warning, "pattern-cut",
              "the patterns start in column 13: the run compares '" +
                  line.substr(first_pattern_index,
                              line.find('.', first_pattern_index) - first_pattern_index) +
                  "', not '" + line.substr(word, line.find('.', word) - word) +
                  "' (put two blanks after the amount, as in '.mat (1),1  yes')",
              static_cast<int>(first_pattern_index) + 1);
}

// Each pattern as the run takes it: blanks belong to it, and a character a student cannot type
// (outside the printable ASCII) never fits.
void check_pattern_characters(LineCheck& check) {
    const std::string& line = check.text;
    for (std::size_t start = first_pattern_index; start < line.size();) {
        std::size_t end = std::min(line.find('.', start), line.size());
        const std::string pattern = line.substr(start, end - start);
        const int column = static_cast<int>(start) + 1;
        if (pattern.starts_with(' ')) {
            check.say(Severity::warning, "pattern-blank",
                      "the run compares '" + pattern + "', the blank in front included, which '" +
                          pattern.substr(pattern.find_first_not_of(' ') == std::string::npos
                                             ? pattern.size()
                                             : pattern.find_first_not_of(' ')) +
                          "' typed alone does not fit",
                      column);
        }
        auto untypable = std::find_if(pattern.begin(), pattern.end(), [](char c) {
            return static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126;
        });
        // A pattern with a "<" is passed over, as a reference in it may be replaced before the run
        // compares it.
        if (untypable != pattern.end() && pattern.find('<') == std::string::npos) {
            const std::string held =
                *untypable == '\t' ? "a tab" : "'" + std::string(1, *untypable) + "'";
            check.say(Severity::warning, "pattern-untypable",
                      "the pattern '" + pattern + "' holds " + held +
                          ", which a student cannot type: it never fits",
                      column);
        }
        start = end + 1;
    }
}
} // namespace

// The patterns start at column 13, after the counter and the amount.
void check_mat(LineCheck& check) {
    if (check.text.size() < first_pattern_index) {
        check.say(Severity::warning, "mat-too-short",
                  "the '.mat' line holds no pattern from column 13, where the patterns start: "
                  "no answer ever fits");
    }
    // These go on even after the warning above; the two pattern checks do nothing on so short a
    // line.
    check_counter_digit(check);
    check_amount(check, "a fit adds 0");
    check_first_pattern_column(check);
    check_pattern_characters(check);
    check_references(check);
}

// The line as it ran, its references in place.
std::string mat_decision(const Interpreter& state, int, int) {
    // Compares again rather than remembering, which agrees with `execute_mat` as long as the
    // answer, `exact_match` and the line are still those it used.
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
    // Nonzero when ".caseon" is found in the line and 0 otherwise, so a line without it turns
    // folding off. `execute_cas` only copies the number, which is tested against 0 alone.
    into.amount = static_cast<int16_t>(find_text(1, line, ".caseon"));
    return true;
}

int execute_cas(Interpreter& state, const DecodedLine& line, int number) {
    state.fold_answers = line.amount;
    return number + 1;
}

} // namespace tovek
