#include "language/labels.hpp"

#include "console/text.hpp"
#include "core/lesson_error.hpp"
#include "language/counters.hpp"

namespace tovek {

namespace {
// The plain form: the name starts at the seventh character and stops at the next ".".
std::string plain_label_name(std::string_view line) {
    if (line.size() <= 6) {
        return "";
    }
    std::string_view rest = line.substr(6);
    return std::string(rest.substr(0, rest.find('.')));
}

// The computed form: the counter picks a name, counting from 0, from the "."-separated list
// that starts at the tenth character.
std::string computed_label_name(const Interpreter& state, std::string_view line) {
    int place = state.counters[counter_number_of(line)];
    if (place < 0) {
        return "";
    }
    std::string list = from_column(line, 10);
    std::size_t start = 0;
    for (int skipped = 0; skipped < place; ++skipped) {
        std::size_t dot = list.find('.', start);
        if (dot == std::string::npos) {
            return "";
        }
        start = dot + 1;
    }
    return list.substr(start, list.find('.', start) - start);
}
} // namespace

// A "(" anywhere on the line, even after the name, makes the jump computed.
std::string label_name_of(const Interpreter& state, std::string_view line) {
    if (line.find('(') != std::string_view::npos) {
        return computed_label_name(state, line);
    }
    return plain_label_name(line);
}

// Of two labels with the same name the one nearer the start wins; an empty name that no label
// bears just moves on to the next line.
void execute_got(Interpreter& state) {
    std::string name = label_name_of(state, state.line_text);
    for (const TableEntry& label : state.label_table) {
        if (label.name == name) {
            state.current_line = label.line + 1;
            return;
        }
    }
    if (name.empty()) {
        ++state.current_line;
        return;
    }
    end_with_message(state, {name, " -- LABEL NAME NOT FOUND "});
}

} // namespace tovek
