#include "language/labels.hpp"

#include "core/not_built.hpp"

namespace tovek {

void execute_got(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
namespace tovek {
std::string label_name_of(const Interpreter&, std::string_view) {
    return "";
}
} // namespace tovek
