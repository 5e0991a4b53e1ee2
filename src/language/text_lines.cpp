/*
 * Puts program lines on the screen as text with variable values filled in, and prints blank lines.
 * Decoding a text line adds its pieces to the shared text_pieces; running it joins them into
 * line_text, which show_substituted_line then prints. If the line could not be split, running it
 * substitutes line_text directly. Each execute function returns the number after its own line.
 */
#include "language/text_lines.hpp"

#include "language/calls.hpp"
#include "language/counters.hpp"
#include "language/variables.hpp"

namespace tovek {

namespace {
enum TextForm : uint8_t { in_pieces, substituted_as_it_runs };

// The line's text with each variable's value in place of its reference, as substitution makes
// it.
void join_pieces(Interpreter& state, const DecodedLine& line, int number) {
    // The pieces hold offsets rather than text, so this must be the same line that was decoded.
    const std::string& stored = state.stored_line(number);
    std::string& text = state.line_text;
    text.clear();
    for (uint32_t part = line.first_part; part < line.first_part + line.part_count; ++part) {
        const TextPiece& piece = state.text_pieces[part];
        // Variable numbers start at 1, so 0 is free to mark a piece of plain text.
        if (piece.variable == 0) {
            text.append(stored, piece.start, piece.length);
        } else {
            append_value(text, state.variable_table[piece.variable - 1].value);
        }
    }
}
} // namespace

// With N registered, "Hi <N>!" gives three pieces: text at 0 of length 3, the variable, then text
// at 6 of length 1.
bool decode_text_line(Interpreter& state, std::string_view line, DecodedLine& into) {
    into.first_part = static_cast<uint32_t>(state.text_pieces.size());
    into.part_count = 0;
    auto add = [&](std::size_t start, std::size_t length, int variable) {
        state.text_pieces.push_back(
            {static_cast<uint32_t>(start), static_cast<uint32_t>(length), variable});
        ++into.part_count;
    };
    const ReferenceWalk walk = walk_references(
        state, line, [&](std::size_t start, std::size_t length) { add(start, length, 0); },
        [&](int variable) { add(0, 0, variable); });
    if (walk.end != ReferenceWalk::End::whole) {
        // The walk may have added pieces before it stopped. They are the last in the shared list,
        // so cutting it back to first_part drops them and leaves other lines' pieces alone.
        state.text_pieces.resize(into.first_part);
        into.part_count = 0;
        into.form = substituted_as_it_runs;
        return false;
    }
    into.form = in_pieces;
    return true;
}

int execute_text_line(Interpreter& state, const DecodedLine& line, int number) {
    if (line.form == in_pieces) {
        join_pieces(state, line, number);
    } else {
        substitute_variables(state);
    }
    show_substituted_line(state);
    return number + 1;
}

void show_substituted_line(Interpreter& state) {
    Screen& screen = state.machine.screen;
    const std::string& text = state.line_text;
    // The test comes after substitution, so a value that ends in "+" counts too.
    if (!text.empty() && text.back() == '+') {
        // A final "+" keeps the cursor on this row for what comes next.
        screen.print_text(std::string_view(text).substr(0, text.size() - 1));
        screen.print_text(" ");
    } else {
        screen.print_text(text);
        screen.print_line_end();
    }
}

int execute_empty_line(Interpreter& state, const DecodedLine&, int number) {
    state.machine.screen.print_text(" ");
    state.machine.screen.print_line_end();
    // With a line_count() of 10, number 9 goes on and number 10 ends the run.
    if (number + 1 > state.line_count()) {
        if (state.call_depth > 0 && !state.calling_places.empty()) {
            state.diagnostics.push_back(
                state.program_file +
                ": the called lesson ran past its last line without .stop, "
                "so the whole run ended there: the caller at " +
                state.calling_places.back() + " did not resume, and its call stack file " +
                call_stack_file_place(state, state.call_depth) + " was left");
        }
        end_run(state, RunStatus::lesson_ended);
    }
    return number + 1;
}

bool decode_fee(Interpreter&, std::string_view line, DecodedLine& into) {
    std::size_t opening = line.find('(');
    // In ".fee(3)" the "(" is at index 4, so the digits start at column 6, counted from 1.
    int column = opening == std::string::npos ? 1 : static_cast<int>(opening) + 2;
    into.amount = digits_at(line, column);
    return true;
}

int execute_fee(Interpreter& state, const DecodedLine& line, int number) {
    Screen& screen = state.machine.screen;
    for (int i = 0; i < line.amount; ++i) {
        screen.print_text(" ");
        screen.print_line_end();
    }
    return number + 1;
}

void check_text_line(LineCheck& check) {
    if (check.text.starts_with('.')) {
        // Only a warning, since the line is still shown; its references are therefore checked as
        // well.
        check.say(Severity::warning, "unknown-command",
                  "'" + check.text.substr(0, check.text.find(' ')) +
                      "' is no command word: the line is shown as text");
    }
    check_references(check);
}

std::string text_line_cause(const Interpreter& state, int error) {
    return error == language_message ? unknown_variable_words(state) : "";
}

} // namespace tovek
