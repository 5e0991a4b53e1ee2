/*
 * Shows a lesson-language error and ends the run; the pieces are stored before end_run, which
 * throws, so nothing can follow it.
 */
#include "state/lesson_error.hpp"

namespace tovek {

void end_with_message(Interpreter& state, std::initializer_list<std::string_view> pieces) {
    Screen& screen = state.machine.screen;
    for (std::string_view piece : pieces) {
        screen.print_text(piece);
        state.language_message.emplace_back(piece); // for the words beside the screen
    }
    screen.print_line_end();
    end_run(state, RunStatus::lesson_error);
}

} // namespace tovek
