#include "language/jumps.hpp"

#include "language/counters.hpp"
#include "machine/text.hpp"
#include "state/lesson_error.hpp"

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

bool is_computed(std::string_view line) {
    return line.find('(') != std::string_view::npos;
}

// Of two labels with the same name the one nearer the start wins; an empty name that no label
// bears just moves on to the next line; any other name that none bears has no target.
int jump_target(const Interpreter& state, std::string_view name) {
    for (const TableEntry& label : state.label_table) {
        if (label.name == name) {
            return label.line + 1;
        }
    }
    return name.empty() ? DecodedLine::next_line : DecodedLine::no_target;
}

} // namespace

void label_not_found(Interpreter& state) {
    std::string name = label_name_of(state, state.stored_line(state.current_line));
    end_with_message(state, {name, " -- LABEL NAME NOT FOUND "});
}

std::string label_name_of(const Interpreter& state, std::string_view line) {
    return is_computed(line) ? computed_label_name(state, line) : plain_label_name(line);
}

// Every name of a computed list is looked up in turn, and the empty name's target serves every
// counter value outside the list.
bool decode_got(Interpreter& state, std::string_view line, DecodedLine& into) {
    if (!is_computed(line)) {
        into.target = jump_target(state, plain_label_name(line));
        return true;
    }
    into.execute = execute_computed_got;
    into.counter = static_cast<uint8_t>(counter_number_of(line));
    into.target = jump_target(state, "");
    into.first_part = static_cast<uint32_t>(state.jump_choices.size());
    into.part_count = 0;
    std::string list = from_column(line, 10);
    for (std::size_t start = 0;;) {
        std::size_t dot = list.find('.', start);
        state.jump_choices.push_back(jump_target(state, list.substr(start, dot - start)));
        ++into.part_count;
        if (dot == std::string::npos) {
            return true;
        }
        start = dot + 1;
    }
}

} // namespace tovek
