/*
 * Creates a class under a random code, letting the store judge whether the code is free; any
 * outcome but a taken code ends the drawing.
 */
#include "classroom/new_class.hpp"

#include "classroom/secrets.hpp"

namespace tovek::classroom {

NewClass make_class(Store& store, const std::string& name, const std::string& teacher_name) {
    constexpr int draws = 10;
    for (int draw = 0; draw < draws; ++draw) {
        std::string code = random_class_code();
        AddClassOutcome outcome = store.add_class(name, teacher_name, code);
        if (outcome != AddClassOutcome::code_taken) {
            return {outcome, code};
        }
    }
    return {};
}

} // namespace tovek::classroom
