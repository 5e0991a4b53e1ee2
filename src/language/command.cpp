/*
 * Stateless rules shared by commands that need none of their own.
 */
#include "language/command.hpp"

namespace tovek {

void to_the_line_after(const Interpreter&, const DecodedLine&, int number, Surroundings,
                       NextLines& next) {
    next.may_run(number + 1);
}

bool read_as_it_runs(Interpreter&, std::string_view, DecodedLine&) {
    // `into` stays unfilled; execute_cal, for one, ignores it.
    return false;
}

bool nothing_to_read(Interpreter&, std::string_view, DecodedLine&) {
    // Succeeds with `into` untouched.
    return true;
}

} // namespace tovek
