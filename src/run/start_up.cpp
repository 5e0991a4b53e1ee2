/*
 * Signs the student on and hands the run over to the lesson. The title box and the name prompt
 * come first; only then is a program chosen, loaded and run, with everything gathered on the way
 * kept in the one `Interpreter`.
 */
#include "run/start_up.hpp"

#include "language/file_search.hpp"
#include "run/loader.hpp"
#include "run/run_loop.hpp"

#include <array>

namespace tovek {

namespace {
std::string framed(std::string_view inside) {
    return "\xBA" + std::string(inside) + "\xBA";
}

void draw_title_box(Screen& screen) {
    // Each framed text must be exactly 20 characters, as wide as this rule, or the right edge
    // breaks.
    const std::string rule(20, '\xCD');
    const std::array<std::string, 7> rows = {
        "\xC9" + rule + "\xBB",         framed("                    "),
        framed("    PC-TOVEK 3.1    "), framed("         by         "),
        framed("  Odile R. Vantross "), framed("                    "),
        "\xC8" + rule + "\xBC",
    };
    for (const std::string& row : rows) {
        screen.tab_to(30);
        screen.print_text(row);
        screen.print_line_end();
    }
}

void choose_program(Interpreter& state) {
    std::string tail = state.machine.command_tail();
    if (tail.empty()) {
        ask_for_program(state);
        return;
    }
    // The whole tail serves as both file and name, blanks included, and the position along PATH
    // goes back to 0.
    state.program_file = tail;
    state.program_name = tail;
    state.path_position = 0;
}
} // namespace

void start_up(Interpreter& state) {
    Machine& machine = state.machine;
    machine.screen.clear_screen();
    draw_title_box(machine.screen);
    state.search_path = machine.environment_value("PATH");
    state.student_name = machine.keyboard.prompt_field("ENTER YOUR NAME ");
    state.start_date = machine.clock.today_text();
    state.start_time = machine.clock.clock_text();
    choose_program(state);
    load_program(state);
    run_lesson(state);
}

} // namespace tovek
