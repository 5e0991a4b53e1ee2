/*
 * Passes the interpreter state straight to not_built_yet and does nothing else.
 */
#include "presentation/pager.hpp"

#include "core/not_built.hpp"

namespace tovek {

void execute_tex(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
