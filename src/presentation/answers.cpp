#include "presentation/answers.hpp"

#include "core/not_built.hpp"

namespace tovek {

void execute_acc(Interpreter& state) {
    not_built_yet(state);
}
void execute_mat(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
