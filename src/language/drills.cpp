#include "language/drills.hpp"

#include "core/not_built.hpp"

namespace tovek {

void execute_def(Interpreter& state) {
    not_built_yet(state);
}
void execute_per(Interpreter& state) {
    not_built_yet(state);
}
void execute_end(Interpreter& state) {
    not_built_yet(state);
}
void execute_exi(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
namespace tovek {
std::string drill_name_of(std::string_view) {
    return "";
}
} // namespace tovek
