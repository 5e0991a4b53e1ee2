/*
 * Prints lesson text and blank rows, taking each line from line_text and stepping current_line
 * once it is shown.
 */
#include "presentation/text_lines.hpp"

#include "language/counters.hpp"
#include "language/variables.hpp"

namespace tovek {

void show_text_line(Interpreter& state) {
    // Substitution comes first, so a final "+" supplied by a variable's value counts too.
    substitute_variables(state);
    show_substituted_line(state);
    ++state.current_line;
}

void show_substituted_line(Interpreter& state) {
    Screen& screen = state.machine.screen;
    const std::string& text = state.line_text;
    if (!text.empty() && text.back() == '+') {
        // A final "+" keeps the cursor on this row for what comes next.
        screen.print_text(std::string_view(text).substr(0, text.size() - 1));
        // One blank replaces the "+": "Name:+" shows as "Name: ".
        screen.print_text(" ");
    } else {
        screen.print_text(text);
        screen.print_line_end();
    }
}

void execute_fee(Interpreter& state) {
    std::size_t opening = state.line_text.find('(');
    // Just past the "(", counted from 1: in ".fee(3)" it is found at 4, giving column 6.
    int column = opening == std::string::npos ? 1 : static_cast<int>(opening) + 2;
    int count = digits_at(state.line_text, column);
    Screen& screen = state.machine.screen;
    for (int i = 0; i < count; ++i) {
        screen.print_text(" ");
        screen.print_line_end();
    }
    ++state.current_line;
}

} // namespace tovek
