#pragma once

#include "state/interpreter.hpp"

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
// Ends the run with "** INVALID VARIABLE NAMED **" when the name is not registered.
void store_variable(Interpreter& state, std::string_view name, std::string_view value);
// Puts every variable's value in place of its reference in `line_text`; ends the run with
// "** INVALID VARIABLE NAME **" for a name that is not registered.
void substitute_variables(Interpreter& state);
// A ".<" line: the value after the one character that follows the name's ">".
int execute_assignment(Interpreter& state, const DecodedLine& line, int number);

} // namespace tovek
