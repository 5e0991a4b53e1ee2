#include "language/conditionals.hpp"

#include "core/not_built.hpp"

namespace tovek {

void execute_if(Interpreter& state) {
    not_built_yet(state);
}
void execute_els(Interpreter& state) {
    not_built_yet(state);
}
void execute_endd(Interpreter& state) {
    not_built_yet(state);
}
void skip_conditional(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
