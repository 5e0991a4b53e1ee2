#pragma once

#include "language/command.hpp"

#include <string>

namespace tovek {

// ".tex" names its file as it runs, from the eleventh character.
int execute_tex(Interpreter& state, const DecodedLine& line, int number);
void check_tex(LineCheck& check);
std::string tex_cause(const Interpreter& state, int error);

inline constexpr Command tex_command{.word = ".tex",
                                     .decode = read_as_it_runs,
                                     .execute = execute_tex,
                                     .check = check_tex,
                                     .cause = tex_cause};

} // namespace tovek
