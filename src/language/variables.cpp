#include "language/variables.hpp"

#include "machine/failure.hpp"
#include "state/lesson_error.hpp"

namespace tovek {

Reference reference_name(std::string_view text, int opening) {
    std::size_t closing = text.find('>', static_cast<std::size_t>(opening));
    if (closing == std::string_view::npos) {
        throw Failure(error::illegal_function_call);
    }
    return {std::string(text.substr(opening, closing - opening)), static_cast<int>(closing) + 1};
}

void register_variable(Interpreter& state, std::string_view load_text) {
    std::size_t opening = load_text.find('<');
    if (opening == std::string_view::npos) {
        return;
    }
    Reference reference = reference_name(load_text, static_cast<int>(opening) + 1);
    if (find_variable(state, reference.name) == 0) {
        state.variable_table.push_back({reference.name, ""});
        state.variable_numbers.emplace(reference.name, state.variable_table.size());
    }
}

int find_variable(const Interpreter& state, std::string_view name) {
    auto found = state.variable_numbers.find(name);
    return found == state.variable_numbers.end() ? 0 : found->second;
}

void store_variable(Interpreter& state, std::string_view name, std::string_view value) {
    int number = find_variable(state, name);
    if (number == 0) {
        state.machine.screen.print_text(state.line_text);
        state.machine.screen.print_line_end();
        end_with_message(state, {"** INVALID VARIABLE NAMED **"});
    }
    state.variable_table[number - 1].value = value;
}

// Left to right, into a new text; the scan goes on in the line after each reference, so a
// value that holds "<" is shown as it stands and can never make the scan loop. On a failure
// `line_text` is left as far as it was substituted.
void substitute_variables(Interpreter& state) {
    const std::string& line = state.line_text;
    std::size_t opening = line.find('<');
    if (opening == std::string::npos) {
        return;
    }
    std::string& result = state.substitution_room;
    result.clear();
    std::size_t done = 0;
    for (; opening != std::string::npos; opening = line.find('<', done)) {
        std::size_t closing = line.find('>', opening + 1);
        if (closing == std::string::npos) {
            state.line_text = result + line.substr(done);
            throw Failure(error::illegal_function_call);
        }
        std::string_view name(line.data() + opening + 1, closing - opening - 1);
        int number = find_variable(state, name);
        if (number == 0) {
            state.line_text = result + line.substr(done);
            state.machine.screen.print_text(state.line_text);
            state.machine.screen.print_line_end();
            end_with_message(state, {"** INVALID VARIABLE NAME **"});
        }
        const std::string& value = state.variable_table[number - 1].value;
        result.append(line, done, opening - done);
        // without its trailing blanks (npos + 1 is 0: a value of blanks adds nothing)
        result.append(value, 0, value.find_last_not_of(' ') + 1);
        done = closing + 1;
    }
    result.append(line, done);
    std::swap(state.line_text, result); // both keep their room for the next line
}

int execute_assignment(Interpreter& state, const DecodedLine&, int) {
    Reference reference = reference_name(state.line_text, 2);
    const std::string& line = state.line_text;
    if (reference.closing == static_cast<int>(line.size())) {
        throw Failure(error::illegal_function_call);
    }
    // The one character after the ">" separates; the value is all that follows it.
    std::string value = line.substr(reference.closing + 1);
    store_variable(state, reference.name, value);
    return state.current_line + 1;
}

} // namespace tovek
