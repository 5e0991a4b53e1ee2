#include "presentation/screen_control.hpp"

#include "core/not_built.hpp"

namespace tovek {

void execute_mon(Interpreter& state) {
    not_built_yet(state);
}
void execute_mod(Interpreter& state) {
    not_built_yet(state);
}
void execute_scr(Interpreter& state) {
    not_built_yet(state);
}
void execute_pos(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
