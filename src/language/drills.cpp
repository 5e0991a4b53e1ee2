#include "language/drills.hpp"

#include "language/blocks.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "state/lesson_error.hpp"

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
int execute_def(Interpreter& state, const DecodedLine&, int) {
    if (state.drill_running != 0) {
        ++state.current_line;
        return state.current_line;
    }
    int line = state.current_line + 1;
    while (state.stored_line(line) != ".end") {
        if (++line > state.line_count()) {
            throw Failure(error::illegal_function_call);
        }
    }
    state.current_line = line + 1;
    return state.current_line;
}

std::string drill_name_of(std::string_view line) {
    std::string name = from_column(line, 10);
    return name.substr(0, name.find('.'));
}

bool decode_per(Interpreter& state, std::string_view line, DecodedLine& into) {
    const std::string name = drill_name_of(line);
    into.target = DecodedLine::no_target;
    for (const TableEntry& drill : state.drill_table) {
        if (drill.name == name) {
            into.target = drill.line + 1;
            break;
        }
    }
    return true;
}

int execute_per(Interpreter& state, const DecodedLine& line, int) {
    state.drill_running = 1;
    state.drill_return_line = state.current_line;
    if (line.target == DecodedLine::no_target) {
        std::string name = drill_name_of(state.stored_line(state.current_line));
        end_with_message(state, {name, " -- NOT A VALID DRILL NAME"});
    }
    state.current_line = line.target;
    return state.current_line;
}

int execute_end(Interpreter& state, const DecodedLine&, int) {
    if (state.drill_return_line != 0) {
        return_from_drill(state);
        return state.current_line;
    }
    end_with_message(state, {state.line_text, " -- .end FOUND WITHOUT CORRESPONDING DEFINE"});
    return state.current_line;
}

int execute_exi(Interpreter& state, const DecodedLine&, int) {
    if (state.drill_return_line != 0) {
        return_from_drill(state);
        return state.current_line;
    }
    return state.current_line + 1;
}

} // namespace tovek
