#include "language/drills.hpp"

#include "language/file_search.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "state/lesson_error.hpp"

namespace tovek {

namespace {
// Back to the line after the perform line; afterwards no drill is running.
int return_from_drill(Interpreter& state) {
    const int next = state.drill_return_line + 1;
    state.drill_running = 0;
    state.drill_return_line = 0;
    return next;
}
} // namespace

std::string drill_name_of(std::string_view line) {
    std::string name = from_column(line, 10);
    return name.substr(0, name.find('.'));
}

int drill_end_line(const Interpreter& state, int define_line) {
    for (int line = define_line + 1; line <= state.line_count(); ++line) {
        if (state.stored_line(line) == ".end") {
            return line;
        }
    }
    return 0;
}

// A definition met in normal flow is stepped over up to its ".end"; one with no such line
// after it ends the run with the report on its own line. Met while a drill runs, it is passed
// over.
int execute_def(Interpreter& state, const DecodedLine&, int number) {
    if (state.drill_running != 0) {
        return number + 1;
    }
    const int end = drill_end_line(state, number);
    if (end == 0) {
        throw Failure(error::illegal_function_call);
    }
    return end + 1;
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

int execute_per(Interpreter& state, const DecodedLine& line, int number) {
    state.drill_running = 1;
    state.drill_return_line = number;
    if (line.target == DecodedLine::no_target) {
        std::string name = drill_name_of(state.stored_line(number));
        end_with_message(state, {name, " -- NOT A VALID DRILL NAME"});
    }
    return line.target;
}

int execute_end(Interpreter& state, const DecodedLine&, int) {
    if (state.drill_return_line == 0) {
        end_with_message(state, {state.line_text, " -- .end FOUND WITHOUT CORRESPONDING DEFINE"});
    }
    return return_from_drill(state);
}

int execute_exi(Interpreter& state, const DecodedLine&, int number) {
    return state.drill_return_line != 0 ? return_from_drill(state) : number + 1;
}

void def_next_lines(const Interpreter& state, const DecodedLine&, int number, Surroundings around,
                    NextLines& next) {
    if (around.drill_running != Known::no) {
        next.may_run(number + 1);
    }
    if (around.drill_running != Known::yes) {
        if (int end = drill_end_line(state, number)) {
            next.may_run(end + 1);
        }
    }
}

// The drill's first line, entered from its definition line without running it; the line
// after the perform once the drill returns.
void per_next_lines(const Interpreter&, const DecodedLine& line, int number, Surroundings,
                    NextLines& next) {
    if (line.target != DecodedLine::no_target) {
        next.passes(line.target - 1);
        next.may_run(line.target);
        next.runs_after_drill(line.target, number + 1);
    } else {
        next.may_run(number + 1);
    }
}

void end_next_lines(const Interpreter&, const DecodedLine&, int, Surroundings around,
                    NextLines& next) {
    if (around.drill_running != Known::no) {
        next.returns_from_drill();
    }
}

void exi_next_lines(const Interpreter&, const DecodedLine&, int number, Surroundings around,
                    NextLines& next) {
    if (around.drill_running != Known::no) {
        next.returns_from_drill();
    }
    if (around.drill_running != Known::yes) {
        next.may_run(number + 1);
    }
}

namespace {
// Whether a ".end" line with a note stands between the definition at `outer` and `line`: a
// perform of that drill returns there, and the warning at that line says where the step over
// it stops, so a definition after it is a drill of its own.
bool after_end_with_note(const LineCheck& check, int outer, int line) {
    for (int inside = outer + 1; inside < line; ++inside) {
        if (check.state.decoded_lines[inside - 1].command == &end_command) {
            return true;
        }
    }
    return false;
}
} // namespace

void check_def(LineCheck& check) {
    const std::string word = check.text.substr(0, check.text.find(' '));
    if (drill_end_line(check.state, check.number) == 0) {
        check.say(Severity::error, "define-without-end",
                  "'" + word +
                      "' without a later line that is exactly '.end': stepping over it runs "
                      "off the end of the lesson");
    } else if (int outer = check.drill_holding_line();
               outer && !after_end_with_note(check, outer, check.number)) {
        check.say(Severity::error, "define-in-drill",
                  "'.define' inside the drill defined at " + check.where(outer) +
                      ": that drill ends at this one's '.end'");
    }
}

void check_per(LineCheck& check) {
    if (check.decoded.target == DecodedLine::no_target) {
        check.say(Severity::error, "missing-drill",
                  "no drill is defined as '" + drill_name_of(check.text) +
                      "': the run ends with NOT A VALID DRILL NAME");
    }
}

namespace {
// A definition before the line that no exact ".end" closes: its own finding says so.
bool after_an_endless_definition(const LineCheck& check) {
    for (const TableEntry& drill : check.state.drill_table) {
        if (drill.line < check.number && drill_end_line(check.state, drill.line) == 0) {
            return true;
        }
    }
    return false;
}
} // namespace

// Run, any ".end" line returns from the drill; the step over a definition stops only at a
// line that is exactly ".end".
void check_end(LineCheck& check) {
    const bool exact = check.text == ".end";
    if (const int definition = check.drill_holding_line(); definition && !exact) {
        check.say(Severity::warning, "end-not-exact",
                  "the step over the definition at " + check.where(definition) +
                      " does not stop at this line, which is not exactly '.end': it runs on to "
                      "the '.end' at " +
                      check.where(drill_end_line(check.state, definition)) +
                      " (put the note on a line of its own)");
    } else if (!definition && (exact || !after_an_endless_definition(check))) {
        check.say(Severity::error, "end-outside-drill",
                  "'.end' outside any drill: the run ends with .end FOUND WITHOUT "
                  "CORRESPONDING DEFINE");
    }
}

void check_exi(LineCheck& check) {
    if (!check.drill_holding_line()) {
        check.say(Severity::warning, "exit-outside-drill",
                  "'.exit' outside any drill is passed over");
    }
}

std::string def_cause(const Interpreter&, int error) {
    return error == error::illegal_function_call ? "the drill has no .end line after its .define"
                                                 : "";
}

std::string per_cause(const Interpreter& state, int error) {
    if (error != language_message || state.language_message.empty()) {
        return "";
    }
    return "no drill is named " + quoted(state.language_message.front()) +
           " (names count letter case and blanks)";
}

std::string end_cause(const Interpreter&, int error) {
    return error == language_message ? "an .end with no running drill to end" : "";
}

} // namespace tovek
