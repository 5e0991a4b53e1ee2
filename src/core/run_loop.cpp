#include "core/run_loop.hpp"

#include "chaining/call_stack.hpp"
#include "chaining/record_sheet.hpp"
#include "console/text.hpp"
#include "language/conditionals.hpp"
#include "language/counters.hpp"
#include "language/drills.hpp"
#include "language/labels.hpp"
#include "language/variables.hpp"
#include "presentation/answers.hpp"
#include "presentation/pager.hpp"
#include "presentation/screen_control.hpp"
#include "presentation/text_lines.hpp"

#include <array>
#include <utility>

namespace tovek {

namespace {
void execute_exa(Interpreter& state) {
    state.exact_match = 1;
    ++state.current_line;
}

void execute_key(Interpreter& state) {
    state.exact_match = 0;
    ++state.current_line;
}

void execute_cas(Interpreter& state) {
    state.fold_answers = static_cast<int16_t>(find_text(1, state.line_text, ".caseon"));
    ++state.current_line;
}

void execute_cle(Interpreter& state) {
    state.machine.screen.clear_screen();
    ++state.current_line;
}

// ".endd" closes a block; every other ".end" line ends a drill.
void execute_end_word(Interpreter& state) {
    if (state.line_text.compare(0, 5, ".endd") == 0) {
        execute_endd(state);
    } else {
        execute_end(state);
    }
}

void execute_sto(Interpreter& state) {
    if (state.call_depth > 0) {
        return_from_call(state);
        return;
    }
    state.machine.channels.close_all_files();
    state.machine.screen.print_text("Thank-you for using TOVEK");
    state.machine.screen.print_line_end();
    end_run(state, RunStatus::lesson_ended);
}

void run_empty_line(Interpreter& state) {
    state.machine.screen.print_text(" ");
    state.machine.screen.print_line_end();
    ++state.current_line;
    if (state.current_line > state.line_count()) {
        end_run(state, RunStatus::lesson_ended);
    }
}

constexpr std::array<std::pair<std::string_view, Handler>, 27> dispatch_table = {{
    {".mon", execute_mon},      {".mod", execute_mod}, {".scr", execute_scr}, {".pos", execute_pos},
    {".acc", execute_acc},      {".def", execute_def}, {".els", execute_els}, {".exa", execute_exa},
    {".end", execute_end_word}, {".exi", execute_exi}, {".fee", execute_fee}, {".got", execute_got},
    {".if ", execute_if},       {".inc", execute_inc}, {".dec", execute_dec}, {".key", execute_key},
    {".cas", execute_cas},      {".mar", execute_mar}, {".mat", execute_mat}, {".per", execute_per},
    {".pri", execute_pri},      {".res", execute_res}, {".cle", execute_cle}, {".tex", execute_tex},
    {".ran", execute_ran},      {".cal", execute_cal}, {".sto", execute_sto},
}};

void check_run_limits(Interpreter& state) {
    if (state.machine.interrupted()) {
        end_run(state, RunStatus::interrupted);
    }
    if (state.max_steps != 0 && state.steps_run == state.max_steps) {
        end_run(state, RunStatus::step_limit);
    }
    ++state.steps_run;
}
} // namespace

Handler handler_for(std::string_view command_word) {
    if (command_word.size() < 4 || command_word[0] != '.') {
        return nullptr;
    }
    for (const auto& [word, handler] : dispatch_table) {
        if (word == command_word) {
            return handler;
        }
    }
    return nullptr;
}

void run_lesson(Interpreter& state) {
    for (;;) {
        check_run_limits(state);
        state.line_text = state.stored_line(state.current_line);
        const std::string& line = state.line_text;
        if (!line.empty() && line[0] == ':') {
            ++state.current_line; // labels and comments are never shown
        } else if (line.compare(0, 2, ".<") == 0) {
            execute_assignment(state);
        } else if (Handler handler = handler_for(std::string_view(line).substr(0, 4))) {
            handler(state);
        } else if (line.empty()) {
            run_empty_line(state);
        } else {
            show_text_line(state);
        }
    }
}

} // namespace tovek
