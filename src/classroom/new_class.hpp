#pragma once

#include "classroom/store.hpp"

#include <string>

namespace tovek::classroom {

// A new class of the teacher's, under a code drawn again while the one drawn is taken. Its
// outcome is `code_taken` only when no free code came up in several draws.
struct NewClass {
    AddClassOutcome outcome = AddClassOutcome::code_taken;
    std::string code;
};
NewClass make_class(Store& store, const std::string& name, const std::string& teacher_name);

} // namespace tovek::classroom
