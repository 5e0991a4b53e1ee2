/*
 * Ends the run with an error status at a ".mar" line.
 */
#include "chaining/record_sheet.hpp"

#include "core/not_built.hpp"

namespace tovek {

void execute_mar(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
