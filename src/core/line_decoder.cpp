/*
 * Sorts each stored line by its leading characters into a form the run loop can execute without
 * parsing it again. Labels, variable names and amounts are looked up once, here, so the line
 * store, label table and variables must be in place first. Computed jumps and text lines put their
 * parts into lists shared by the whole program and record only where their own parts start and how
 * many there are. A lookup that fails yields a default DecodedLine, whose kind is general.
 */
#include "core/line_decoder.hpp"

#include "console/failure.hpp"
#include "console/text.hpp"
#include "core/run_loop.hpp"
#include "language/counters.hpp"
#include "language/variables.hpp"

#include <optional>

namespace tovek {

namespace {
// Where a jump to `name` from line `from` goes, as execute_got decides it; nothing when the
// name belongs to no label and the jump would end the run with its message.
std::optional<int> jump_target(const Interpreter& state, const std::string& name, int from) {
    // The first label of that name wins, and the jump lands on the line after it. Labels come
    // before the empty-name rule, so a label with an empty name takes precedence over falling
    // through to the next line.
    for (const TableEntry& label : state.label_table) {
        if (label.name == name) {
            return label.line + 1;
        }
    }
    if (name.empty()) {
        return from + 1;
    }
    return std::nullopt;
}

// An amount or threshold that is worth more than 32767 must fail when its line runs, not now.
std::optional<int16_t> amount_if_readable(const std::string& line) {
    try {
        return amount_of(line);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

DecodedLine counter_command(LineKind kind, const std::string& line) {
    std::optional<int16_t> amount = amount_if_readable(line);
    if (!amount) {
        return {};
    }
    return {
        .kind = kind, .counter = static_cast<uint8_t>(counter_number_of(line)), .amount = *amount};
}

DecodedLine plain_jump(const Interpreter& state, const std::string& line, int number) {
    // The name starts at column 7 and ends before the next dot, so ".goto START." gives "START".
    // Without a dot the count is huge and substr takes the rest; the size test keeps a short line
    // from making substr throw.
    std::string name = line.size() <= 6 ? "" : line.substr(6, line.find('.', 6) - 6);
    std::optional<int> target = jump_target(state, name, number);
    if (!target) {
        return {};
    }
    return {.kind = LineKind::jump, .target = *target};
}

// The names of a computed jump become their targets in `jump_choices`; the target of the
// empty name serves every counter value outside the list.
DecodedLine computed_jump(Interpreter& state, const std::string& line, int number) {
    // An empty name has a target in either case, a label or the next line, so reading the optional
    // below cannot fail.
    std::optional<int> outside = jump_target(state, "", number);
    DecodedLine decoded{.kind = LineKind::computed_jump,
                        .counter = static_cast<uint8_t>(counter_number_of(line)),
                        .target = *outside,
                        .first_part = static_cast<uint32_t>(state.jump_choices.size())};
    std::string list = from_column(line, 10);
    for (std::size_t start = 0;;) {
        std::size_t dot = list.find('.', start);
        // The list "A.B" serves counter values 0 and 1, and 2 goes outside. A dot at the end, as
        // in "A.B.", adds an empty third name.
        std::optional<int> target = jump_target(state, list.substr(start, dot - start), number);
        // An unknown name spoils only its own counter value: the run loop sends the line to its
        // handler when that value comes up, and the other choices still jump directly.
        state.jump_choices.push_back(target.value_or(DecodedLine::no_target));
        ++decoded.part_count;
        if (dot == std::string::npos) {
            return decoded;
        }
        start = dot + 1;
    }
}

DecodedLine block_opening(const std::string& line) {
    int digit = digit_value(character_at(line, 11));
    // A ")" in column 12, right behind the counter digit, means that no threshold is written, and
    // 1 is used. The run loop opens the block directly when the counter is at least the threshold.
    std::optional<int16_t> threshold =
        character_at(line, 12) == ')' ? int16_t{1} : amount_if_readable(line);
    if (!threshold) {
        return {};
    }
    return {.kind = LineKind::open_block,
            .counter = static_cast<uint8_t>(digit < 0 ? 0 : digit),
            .amount = *threshold};
}

// A line the run shows as text, split at its references; general when a reference has no ">"
// or names no variable, so that it fails as it runs.
DecodedLine text_line(Interpreter& state, const std::string& line) {
    // Pieces hold offsets into the stored line and variable numbers, not values, so the line shows
    // what each variable holds when it runs. "Hi <n>!" becomes characters 0..2, the variable n,
    // and the one character at 6.
    DecodedLine decoded{.kind = LineKind::text,
                        .first_part = static_cast<uint32_t>(state.text_pieces.size())};
    auto add = [&](std::size_t start, std::size_t length, int variable) {
        state.text_pieces.push_back(
            {static_cast<uint32_t>(start), static_cast<uint32_t>(length), variable});
        ++decoded.part_count;
    };
    std::size_t done = 0;
    for (std::size_t opening; (opening = line.find('<', done)) != std::string::npos;) {
        std::size_t closing = line.find('>', opening + 1);
        int variable =
            closing == std::string::npos
                ? 0
                : find_variable(state,
                                std::string_view(line).substr(opening + 1, closing - opening - 1));
        if (variable == 0) {
            // Drops the pieces this line has already added, so that the shared list holds only
            // those of lines decoded as text.
            state.text_pieces.resize(decoded.first_part);
            return {};
        }
        add(done, opening - done, 0);
        add(0, 0, variable);
        done = closing + 1;
    }
    // The characters behind the last reference, or the whole line when it has none.
    add(done, line.size() - done, 0);
    return decoded;
}

// Mirrors the order of tests in run_general_line. A line with a dot but no known command word,
// such as ".xyz", counts as text.
bool shown_as_text(const std::string& line) {
    return !line.empty() && line[0] != ':' && !line.starts_with(".<") &&
           handler_for(std::string_view(line).substr(0, 4)) == nullptr;
}

DecodedLine decode_line(Interpreter& state, const std::string& line, int number) {
    if (line.starts_with(":")) {
        return {.kind = LineKind::pass_over};
    }
    if (line.starts_with(".inc")) {
        return counter_command(LineKind::add_to_counter, line);
    }
    if (line.starts_with(".dec")) {
        return counter_command(LineKind::take_from_counter, line);
    }
    // Five characters are compared because other ".res" lines belong to the handler; likewise
    // ".endd" below closes a block while other ".end" lines end a drill.
    if (line.starts_with(".rese")) {
        return {.kind = LineKind::clear_counter,
                .counter = static_cast<uint8_t>(counter_number_of(line))};
    }
    if (line.starts_with(".got")) {
        return line.find('(') == std::string::npos ? plain_jump(state, line, number)
                                                   : computed_jump(state, line, number);
    }
    if (line.starts_with(".if ")) {
        return block_opening(line);
    }
    if (line.starts_with(".endd")) {
        return {.kind = LineKind::close_block};
    }
    if (shown_as_text(line)) {
        return text_line(state, line);
    }
    return {};
}
} // namespace

void decode_program(Interpreter& state) {
    // All three lists are rebuilt together, since the decoded lines index into the other two. One
    // entry is added per stored line, general ones included, to keep line n at n - 1.
    state.decoded_lines.clear();
    state.jump_choices.clear();
    state.text_pieces.clear();
    state.decoded_lines.reserve(state.line_store.size());
    for (int number = 1; number <= state.line_count(); ++number) {
        state.decoded_lines.push_back(decode_line(state, state.line_store[number - 1], number));
    }
}

} // namespace tovek
