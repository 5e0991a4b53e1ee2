#include "language/jumps.hpp"

#include "language/counters.hpp"
#include "language/file_search.hpp"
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

// The computed form: the counter picks a name, counting from 0, from the list.
std::string computed_label_name(const Interpreter& state, std::string_view line) {
    int place = state.counters[counter_number_of(line)];
    std::string picked;
    each_computed_label_name(line, [&](std::string_view name) {
        if (place-- == 0) {
            picked = name;
        }
    });
    return picked;
}

bool is_computed(std::string_view line) {
    return line.find('(') != std::string_view::npos;
}

constexpr uint8_t computed_form = 1;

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
    into.form = computed_form;
    into.counter = static_cast<uint8_t>(counter_number_of(line));
    into.target = jump_target(state, "");
    into.first_part = static_cast<uint32_t>(state.jump_choices.size());
    into.part_count = 0;
    each_computed_label_name(line, [&](std::string_view name) {
        state.jump_choices.push_back(jump_target(state, name));
        ++into.part_count;
    });
    return true;
}

// A jump to a label enters the line after it; the label itself is passed.
void got_next_lines(const Interpreter& state, const DecodedLine& line, int number, Surroundings,
                    NextLines& next) {
    auto to = [&](int target) {
        if (target == DecodedLine::next_line) {
            next.may_run(number + 1);
        } else if (target != DecodedLine::no_target) {
            next.passes(target - 1);
            next.may_run(target);
        }
    };
    if (line.form == computed_form) {
        for (uint32_t part = 0; part < line.part_count; ++part) {
            to(state.jump_choices[line.first_part + part]);
        }
    }
    to(line.target);
}

void check_got(LineCheck& check) {
    const DecodedLine& line = check.decoded;
    if (line.form != computed_form) {
        if (line.target == DecodedLine::no_target) {
            check.say(Severity::error, "missing-label",
                      "no label is named '" + plain_label_name(check.text) +
                          "': the run ends with LABEL NAME NOT FOUND");
        }
        return;
    }
    check_counter_digit(check);
    uint32_t part = line.first_part;
    each_computed_label_name(check.text, [&](std::string_view name) {
        if (check.state.jump_choices[part++] == DecodedLine::no_target) {
            check.say(Severity::error, "missing-label",
                      "no label is named '" + std::string(name) +
                          "' in the list: the run ends with LABEL NAME NOT FOUND when it is "
                          "chosen");
        }
    });
}

std::string got_decision(const Interpreter&, int, int next) {
    return "to line " + std::to_string(next);
}

std::string got_cause(const Interpreter& state, int error) {
    if (error != language_message || state.language_message.empty()) {
        return "";
    }
    return "no label is named " + quoted(state.language_message.front()) +
           " (names count letter case and blanks)";
}

} // namespace tovek
