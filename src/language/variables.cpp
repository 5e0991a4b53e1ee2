/*
 * Keeps the program's variables and puts their values into lines. Loading registers a name in
 * variable_table and variable_numbers; an assignment can then set its value, and substitution
 * reads it while rebuilding line_text. A variable's number is its place in the table counted from
 * 1, with 0 for no variable. The check functions look for the same failures without running the
 * line, and the cause functions word them afterwards.
 */
#include "language/variables.hpp"

#include "language/file_search.hpp"
#include "machine/failure.hpp"
#include "state/lesson_error.hpp"

namespace tovek {

// Positions count from 1 on both sides, so `opening` is also the index just after the "<". For
// ".<N>=5" and opening 2, the ">" is found at index 3, the name is "N" and closing is 4.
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
    // A name that is already registered keeps its number and its value.
    if (find_variable(state, reference.name) == 0) {
        state.variable_table.push_back({reference.name, ""});
        // The size is read after the push, so the first variable gets 1 and number - 1 is its
        // index. Decoded text pieces hold these numbers, so entries must not be moved.
        state.variable_numbers.emplace(reference.name, state.variable_table.size());
    }
}

int find_variable(const Interpreter& state, std::string_view name) {
    auto found = state.variable_numbers.find(name);
    return found == state.variable_numbers.end() ? 0 : found->second;
}

void store_variable(Interpreter& state, std::string_view name, std::string_view value) {
    int number = find_variable(state, name);
    // Number 0 has no entry, and the index below relies on end_with_message not returning.
    if (number == 0) {
        state.machine.screen.print_text(state.line_text);
        state.machine.screen.print_line_end();
        end_with_message(state, {"** INVALID VARIABLE NAMED **"});
    }
    state.variable_table[number - 1].value = value;
}

// Into a new text, so both keep their room for the next line. On a failure `line_text` is left
// as far as it was substituted.
void substitute_variables(Interpreter& state) {
    const std::string& line = state.line_text;
    if (line.find('<') == std::string::npos) {
        return;
    }
    // The walk reads line_text through a view while it runs, so the result has to grow in a
    // different string. The swap then exchanges the two buffers without copying.
    std::string& result = state.substitution_room;
    result.clear();
    const ReferenceWalk walk = walk_references(
        state, line,
        [&](std::size_t start, std::size_t length) { result.append(line, start, length); },
        [&](int number) { append_value(result, state.variable_table[number - 1].value); });
    if (walk.end == ReferenceWalk::End::whole) {
        std::swap(state.line_text, result);
        return;
    }
    // The text from walk.at on was not handed over yet, including what stands before the failing
    // reference. With N holding 5 and Z unknown, "A <N> B <Z>" stops with at = 5 and leaves "A 5 B
    // <Z>".
    state.line_text = result + line.substr(walk.at);
    if (walk.end == ReferenceWalk::End::unclosed) {
        throw Failure(error::illegal_function_call);
    }
    state.machine.screen.print_text(state.line_text);
    state.machine.screen.print_line_end();
    end_with_message(state, {"** INVALID VARIABLE NAME **"});
}

// Works from line_text, where the "<" is the second character. References inside the value are not
// replaced here: they are stored as written.
int execute_assignment(Interpreter& state, const DecodedLine&, int number) {
    Reference reference = reference_name(state.line_text, 2);
    const std::string& line = state.line_text;
    // Without this test, substr would start beyond the end and throw std::out_of_range. ".<N>="
    // passes it and stores an empty value.
    if (reference.closing == static_cast<int>(line.size())) {
        throw Failure(error::illegal_function_call);
    }
    // The one character after the ">" separates; the value is all that follows it.
    std::string value = line.substr(reference.closing + 1);
    store_variable(state, reference.name, value);
    return number + 1;
}

void check_references(LineCheck& check) {
    for (std::optional<ReferenceAt> reference;
         (reference = next_reference(check.text, reference ? reference->closing + 1 : 0));) {
        const int column = static_cast<int>(reference->opening) + 1;
        if (reference->closing == std::string::npos) {
            check.say(Severity::error, "unclosed-reference",
                      "a '<' without its '>': the run ends with error 5", column);
            // Going on would restart the search at the line's beginning, because npos + 1 is 0.
            return;
        }
        const std::string name(reference->name);
        if (!check.value_given(name)) {
            check.say(Severity::error, "unknown-variable",
                      "the variable '" + name +
                          "' is given a value by no assignment or '.acc': the run ends with "
                          "INVALID VARIABLE NAME",
                      column);
            // One message is enough for this reference: the registration test below is for names
            // that do get a value somewhere.
            continue;
        }
        // A name is known from the load of the program that has its assignment or '.acc'.
        const WayFact registered = check.variable_registered(name);
        // Anything short of a certain yes is reported; when it is not a plain no, the message
        // names the way on which the variable is missing.
        if (registered.known != Known::yes) {
            check.say(Severity::error, "variable-not-yet-registered",
                      "no program loaded " +
                          (registered.known == Known::no ? std::string("before this line")
                                                         : "on the way " + registered.way) +
                          " has registered the variable '" + name +
                          "' (only a program whose load holds its assignment or '.acc' does, "
                          "such as one that a later '.call' loads): the run ends with INVALID "
                          "VARIABLE NAME",
                      column);
        }
    }
}

void check_assignment(LineCheck& check) {
    std::size_t close = check.text.find('>');
    // The same condition on which execute_assignment fails: ".<N>" is reported, ".<N>=" is not.
    if (close != std::string::npos && close + 1 == check.text.size()) {
        check.say(Severity::error, "assignment-without-value",
                  "nothing follows the assignment's '>': the run ends with error 5 (the value "
                  "starts one character after it, as in .<name>=value)");
    }
}

// The first reference on the line that names no variable, as substitution meets it.
std::string unknown_variable_words(const Interpreter& state) {
    // Reads the stored line, since line_text may already be partly substituted and a value in it
    // may hold a "<" of its own.
    const std::string& line = state.stored_line(state.current_line);
    for (std::optional<ReferenceAt> reference;
         (reference = next_reference(line, reference ? reference->closing + 1 : 0)) &&
         reference->closing != std::string::npos;) {
        if (find_variable(state, reference->name) == 0) {
            return "no variable is named " + quoted(reference->name) +
                   " (names count letter case and blanks)";
        }
    }
    return "the variable's name is not valid";
}

std::string assignment_cause(const Interpreter& state, int error) {
    if (error == error::illegal_function_call) {
        return "nothing follows the assignment's \">\": the value starts one character after it, "
               "as in .<name>=value";
    }
    return error == language_message ? unknown_variable_words(state) : "";
}

} // namespace tovek
