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

#include <algorithm>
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

constexpr int deepest_block = 10;

// The line's text with each variable's value (trailing blanks removed) in place of its
// reference, as substitution would make it, then shown as any text line.
void show_decoded_text(Interpreter& state, const DecodedLine& line, int number) {
    const std::string& stored = state.line_store[number - 1];
    std::string& text = state.line_text;
    text.clear();
    for (uint32_t part = line.first_part; part < line.first_part + line.part_count; ++part) {
        const TextPiece& piece = state.text_pieces[part];
        if (piece.variable == 0) {
            text.append(stored, piece.start, piece.length);
        } else {
            const std::string& value = state.variable_table[piece.variable - 1].value;
            text.append(value, 0, value.find_last_not_of(' ') + 1);
        }
    }
    show_substituted_line(state);
}

// Runs a decoded line as its handler would, moving `number` on; false when the line must go
// through the handler (a general line, or a block that is not taken, or one too deep to open).
bool run_decoded_line(Interpreter& state, const DecodedLine& line, int& number) {
    int16_t& counter = state.counters[line.counter];
    switch (line.kind) {
    case LineKind::general:
        return false;
    case LineKind::pass_over:
        ++number;
        return true;
    case LineKind::add_to_counter:
        counter = static_cast<int16_t>(counter + line.amount);
        ++number;
        return true;
    case LineKind::take_from_counter:
        counter = static_cast<int16_t>(counter - line.amount);
        if (counter < 0) {
            counter = 0;
        }
        ++number;
        return true;
    case LineKind::clear_counter:
        counter = 0;
        ++number;
        return true;
    case LineKind::jump:
        number = line.target;
        return true;
    case LineKind::computed_jump: {
        int target = counter >= 0 && static_cast<uint32_t>(counter) < line.part_count
                         ? state.jump_choices[line.first_part + counter]
                         : line.target;
        if (target == DecodedLine::no_target) {
            return false;
        }
        number = target;
        return true;
    }
    case LineKind::open_block:
        if (line.amount > counter || state.if_depth == deepest_block) {
            return false;
        }
        state.if_taken[state.if_depth++] = 1;
        ++number;
        return true;
    case LineKind::close_block:
        ++number;
        if (state.if_depth > 0) {
            --state.if_depth;
        }
        return true;
    case LineKind::text:
        state.current_line = number; // the only decoded line that reaches the screen
        show_decoded_text(state, line, number);
        ++number;
        return true;
    }
    return false;
}

void run_general_line(Interpreter& state) {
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

// The four characters of a command word as one number, so the table can be searched by it.
constexpr uint32_t packed_word(std::string_view word) {
    return static_cast<uint32_t>(static_cast<uint8_t>(word[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(word[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(word[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(word[3]));
}

// All command words differ, so a lookup by word finds what the comparisons in table order
// would find.
constexpr auto dispatch_by_word = [] {
    std::array<std::pair<uint32_t, Handler>, dispatch_table.size()> sorted{};
    for (std::size_t i = 0; i < dispatch_table.size(); ++i) {
        sorted[i] = {packed_word(dispatch_table[i].first), dispatch_table[i].second};
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
}();

// A request to stop is looked at every few hundred lines, which a student never notices; the
// step limit is exact.
constexpr uint64_t lines_between_checks = 256;

void check_run_limits(Interpreter& state) {
    state.machine.now_and_then();
    if (state.machine.interrupted()) {
        end_run(state, RunStatus::interrupted);
    }
    if (state.max_steps != 0 && state.steps_run == state.max_steps) {
        end_run(state, RunStatus::step_limit);
    }
    state.next_limit_check = state.steps_run + lines_between_checks;
    if (state.max_steps != 0) {
        state.next_limit_check = std::min(state.next_limit_check, state.max_steps);
    }
}
} // namespace

Handler handler_for(std::string_view command_word) {
    if (command_word.size() < 4 || command_word[0] != '.') {
        return nullptr;
    }
    uint32_t key = packed_word(command_word);
    auto found = std::lower_bound(dispatch_by_word.begin(), dispatch_by_word.end(), key,
                                  [](const auto& entry, uint32_t k) { return entry.first < k; });
    return found != dispatch_by_word.end() && found->first == key ? found->second : nullptr;
}

namespace {
// Runs decoded lines one after another with the line number and the step count kept at hand,
// and returns at the first line that must go through its handler (its step already counted).
void run_decoded_lines(Interpreter& state) {
    const std::vector<DecodedLine>& lines = state.decoded_lines;
    const int count = static_cast<int>(lines.size());
    int number = state.current_line;
    uint64_t steps = state.steps_run;
    for (;;) {
        if (steps == state.next_limit_check) {
            state.current_line = number;
            state.steps_run = steps;
            check_run_limits(state);
        }
        ++steps;
        if (number < 1 || number > count || !run_decoded_line(state, lines[number - 1], number)) {
            break;
        }
    }
    state.current_line = number;
    state.steps_run = steps;
}
} // namespace

// Lines decoded at load time run directly; everything else is fetched into `line_text` and
// handed to its handler, so messages and reports always see the line that ran.
void run_lesson(Interpreter& state) {
    for (;;) {
        run_decoded_lines(state);
        run_general_line(state);
    }
}

} // namespace tovek
