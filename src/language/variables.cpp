#include "language/variables.hpp"

#include "console/failure.hpp"
#include "core/lesson_error.hpp"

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

namespace {
std::string without_trailing_blanks(const std::string& text) {
    std::size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}
} // namespace

// Left to right; the scan goes on after each inserted value, so a value that holds "<" is
// shown as it stands and can never make the scan loop.
void substitute_variables(Interpreter& state) {
    std::string& line = state.line_text;
    std::size_t scan = 0;
    while ((scan = line.find('<', scan)) != std::string::npos) {
        Reference reference = reference_name(line, static_cast<int>(scan) + 1);
        int number = find_variable(state, reference.name);
        if (number == 0) {
            state.machine.screen.print_text(line);
            state.machine.screen.print_line_end();
            end_with_message(state, {"** INVALID VARIABLE NAME **"});
        }
        std::string value = without_trailing_blanks(state.variable_table[number - 1].value);
        line.replace(scan, reference.closing - scan, value);
        scan += value.size();
    }
}

void execute_assignment(Interpreter& state) {
    Reference reference = reference_name(state.line_text, 2);
    const std::string& line = state.line_text;
    if (reference.closing == static_cast<int>(line.size())) {
        throw Failure(error::illegal_function_call);
    }
    // The one character after the ">" separates; the value is all that follows it.
    std::string value = line.substr(reference.closing + 1);
    store_variable(state, reference.name, value);
    ++state.current_line;
}

} // namespace tovek
