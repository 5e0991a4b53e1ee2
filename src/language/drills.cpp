#include "language/drills.hpp"

#include "console/failure.hpp"
#include "console/text.hpp"
#include "core/lesson_error.hpp"

namespace tovek {

namespace {
// Back to the line after the perform line; afterwards no drill is running.
void return_from_drill(Interpreter& state) {
    state.current_line = state.drill_return_line + 1;
    state.drill_running = 0;
    state.drill_return_line = 0;
}
} // namespace

// A definition met in normal flow is stepped over up to the first line that is exactly
// ".end"; one with no such line after it ends the run with the report on its own line.
void execute_def(Interpreter& state) {
    if (state.drill_running != 0) {
        ++state.current_line;
        return;
    }
    int line = state.current_line + 1;
    while (state.stored_line(line) != ".end") {
        if (++line > state.line_count()) {
            throw Failure(error::illegal_function_call);
        }
    }
    state.current_line = line + 1;
}

std::string drill_name_of(std::string_view line) {
    std::string name = from_column(line, 10);
    return name.substr(0, name.find('.'));
}

void execute_per(Interpreter& state) {
    state.drill_running = 1;
    state.drill_return_line = state.current_line;
    const std::string name = drill_name_of(state.line_text);
    for (const TableEntry& drill : state.drill_table) {
        if (drill.name == name) {
            state.current_line = drill.line + 1;
            return;
        }
    }
    end_with_message(state, {name, " -- NOT A VALID DRILL NAME"});
}

void execute_end(Interpreter& state) {
    if (state.drill_return_line != 0) {
        return_from_drill(state);
        return;
    }
    end_with_message(state, {state.line_text, " -- .end FOUND WITHOUT CORRESPONDING DEFINE"});
}

void execute_exi(Interpreter& state) {
    if (state.drill_return_line != 0) {
        return_from_drill(state);
        return;
    }
    ++state.current_line;
}

} // namespace tovek
