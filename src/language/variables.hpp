#pragma once

#include "language/command.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// A variable reference "<name>": the name and the position (1-based) of its ">".
struct Reference {
    std::string name;
    int closing = 0;
};

// The reference whose "<" stands at `opening`; error 5 when no ">" follows.
Reference reference_name(std::string_view text, int opening);

// Called by the loader for lines that can create a variable.
void register_variable(Interpreter& state, std::string_view load_text);
// The number of the variable with exactly this name, or 0.
int find_variable(const Interpreter& state, std::string_view name);
// A variable's value as it goes in place of its reference: without its trailing blanks (npos + 1
// is 0: a value of blanks adds nothing).
inline void append_value(std::string& text, const std::string& value) {
    text.append(value, 0, value.find_last_not_of(' ') + 1);
}

// A reference "<name>" of a line: where its "<" stands (from 0), where its ">" stands (npos when
// none follows) and the name between them.
struct ReferenceAt {
    std::size_t opening;
    std::size_t closing;
    std::string_view name;
};

// The first reference whose "<" stands at or after `from`, as substitution reads them; none when
// no "<" is left. The next one is looked for after its ">", so a name may hold a "<".
inline std::optional<ReferenceAt> next_reference(std::string_view line, std::size_t from) {
    std::size_t opening = line.find('<', from);
    if (opening == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t closing = line.find('>', opening + 1);
    std::string_view name = closing == std::string_view::npos
                                ? std::string_view()
                                : line.substr(opening + 1, closing - opening - 1);
    return ReferenceAt{opening, closing, name};
}

// How a walk through a line's references ended, and where the text not yet given starts.
struct ReferenceWalk {
    enum class End { whole, unclosed, unknown_name } end;
    std::size_t at;
};

// Walks `line` through its references as substitution reads them, left to right: the text
// before each reference goes to `on_text(start, length)` and the reference's variable to
// `on_variable(number)`, then the text after the last. It stops at a "<" without its ">", or at
// a name that no variable has, before giving the text in front of it. The scan goes on in the
// line after each reference, so a value that holds "<" is shown as it stands.
template <typename OnText, typename OnVariable>
ReferenceWalk walk_references(const Interpreter& state, std::string_view line, OnText&& on_text,
                              OnVariable&& on_variable) {
    std::size_t done = 0;
    for (std::optional<ReferenceAt> reference; (reference = next_reference(line, done));) {
        if (reference->closing == std::string_view::npos) {
            return {ReferenceWalk::End::unclosed, done};
        }
        int number = find_variable(state, reference->name);
        if (number == 0) {
            return {ReferenceWalk::End::unknown_name, done};
        }
        on_text(done, reference->opening - done);
        on_variable(number);
        done = reference->closing + 1;
    }
    on_text(done, line.size() - done);
    return {ReferenceWalk::End::whole, line.size()};
}

// Ends the run with "** INVALID VARIABLE NAMED **" when the name is not registered.
void store_variable(Interpreter& state, std::string_view name, std::string_view value);
// Puts every variable's value in place of its reference in `line_text`; ends the run with
// "** INVALID VARIABLE NAME **" for a name that is not registered.
void substitute_variables(Interpreter& state);
// A ".<" line: the value after the one character that follows the name's ">".
int execute_assignment(Interpreter& state, const DecodedLine& line, int number);

// What a check says of every "<name>" of a line that is substituted as it runs.
void check_references(LineCheck& check);
void check_assignment(LineCheck& check);
// The words for a reference that names no variable, as the running line holds it.
std::string unknown_variable_words(const Interpreter& state);
std::string assignment_cause(const Interpreter& state, int error);

inline constexpr Command assignment_command{.decode = read_as_it_runs,
                                            .execute = execute_assignment,
                                            .check = check_assignment,
                                            .cause = assignment_cause};

} // namespace tovek
