/*
 * The four operations on calls and the caller's state each hand the interpreter straight to
 * not_built_yet and do no other work themselves.
 */
#include "chaining/call_stack.hpp"

#include "core/not_built.hpp"

namespace tovek {

void execute_cal(Interpreter& state) {
    not_built_yet(state);
}
void return_from_call(Interpreter& state) {
    not_built_yet(state);
}
void save_caller_state(Interpreter& state) {
    not_built_yet(state);
}
void restore_caller_state(Interpreter& state) {
    not_built_yet(state);
}

} // namespace tovek
namespace tovek {
std::string call_stack_file_name(int) {
    return "";
}
} // namespace tovek
