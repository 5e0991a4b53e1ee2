/*
 * Shows lesson lines as text, with variable values filled in, and prints blank lines. Decoding
 * splits a line once into pieces kept in the shared `text_pieces`, and the decoded line remembers
 * its own range there. Running it joins the pieces with the variables' present values into
 * `line_text`, which is then printed. A line that cannot be split is substituted from its text at
 * each run instead.
 */
#include "language/text_lines.hpp"

#include "language/counters.hpp"
#include "language/variables.hpp"

namespace tovek {

namespace {
enum TextForm : uint8_t { in_pieces, substituted_as_it_runs };

// The line's text with each variable's value (trailing blanks removed) in place of its
// reference, as substitution makes it.
void join_pieces(Interpreter& state, const DecodedLine& line) {
    // Piece positions count in the stored line, so `line_text` can be cleared and rebuilt at every
    // run.
    const std::string& stored = state.stored_line(state.current_line);
    std::string& text = state.line_text;
    text.clear();
    for (uint32_t part = line.first_part; part < line.first_part + line.part_count; ++part) {
        const TextPiece& piece = state.text_pieces[part];
        if (piece.variable == 0) {
            text.append(stored, piece.start, piece.length);
        } else {
            // Variable numbers start at 1, because 0 marks a piece of plain text.
            const std::string& value = state.variable_table[piece.variable - 1].value;
            text.append(value, 0, value.find_last_not_of(' ') + 1);
        }
    }
}
} // namespace

bool decode_text_line(Interpreter& state, std::string_view line, DecodedLine& into) {
    into.first_part = static_cast<uint32_t>(state.text_pieces.size());
    into.part_count = 0;
    auto add = [&](std::size_t start, std::size_t length, int variable) {
        state.text_pieces.push_back(
            {static_cast<uint32_t>(start), static_cast<uint32_t>(length), variable});
        ++into.part_count;
    };
    std::size_t done = 0;
    // "Hi <N>!" gives three pieces: 3 characters from 0, the variable, then 1 character from 6.
    for (std::size_t opening; (opening = line.find('<', done)) != std::string::npos;) {
        std::size_t closing = line.find('>', opening + 1);
        int variable = closing == std::string::npos
                           ? 0
                           : find_variable(state, line.substr(opening + 1, closing - opening - 1));
        if (variable == 0) {
            // This line's pieces are the last in the table, so cutting back to `first_part`
            // removes them and no others.
            state.text_pieces.resize(into.first_part);
            into.part_count = 0;
            into.form = substituted_as_it_runs;
            return false;
        }
        add(done, opening - done, 0);
        add(0, 0, variable);
        done = closing + 1;
    }
    add(done, line.size() - done, 0);
    into.form = in_pieces;
    return true;
}

int execute_text_line(Interpreter& state, const DecodedLine& line, int) {
    if (line.form == in_pieces) {
        join_pieces(state, line);
    } else {
        substitute_variables(state);
    }
    show_substituted_line(state);
    return state.current_line + 1;
}

// The "+" is looked for after substitution, so one that ends a variable's value counts too.
// "Score:+" prints "Score: " and stays on the row.
void show_substituted_line(Interpreter& state) {
    Screen& screen = state.machine.screen;
    const std::string& text = state.line_text;
    if (!text.empty() && text.back() == '+') {
        // A final "+" keeps the cursor on this row for what comes next.
        screen.print_text(std::string_view(text).substr(0, text.size() - 1));
        screen.print_text(" ");
    } else {
        screen.print_text(text);
        screen.print_line_end();
    }
}

int execute_empty_line(Interpreter& state, const DecodedLine&, int) {
    state.machine.screen.print_text(" ");
    state.machine.screen.print_line_end();
    ++state.current_line;
    if (state.current_line > state.line_count()) {
        end_run(state, RunStatus::lesson_ended);
    }
    return state.current_line;
}

bool decode_fee(Interpreter&, std::string_view line, DecodedLine& into) {
    std::size_t opening = line.find('(');
    // Columns count from 1 and `find` from 0, hence + 2: in ".fee(3)" the "(" is at 4 and the
    // digit at column 6.
    int column = opening == std::string::npos ? 1 : static_cast<int>(opening) + 2;
    into.amount = digits_at(line, column);
    return true;
}

int execute_fee(Interpreter& state, const DecodedLine& line, int) {
    Screen& screen = state.machine.screen;
    for (int i = 0; i < line.amount; ++i) {
        screen.print_text(" ");
        screen.print_line_end();
    }
    return state.current_line + 1;
}

} // namespace tovek
