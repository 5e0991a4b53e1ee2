#include "run/decoding.hpp"

#include "language/command.hpp"
#include "machine/failure.hpp"
#include "run/dispatch.hpp"
#include "run/line_trace.hpp"

#include <optional>

namespace tovek {

namespace {
DecodedLine decode_line(Interpreter& state, std::string_view line) {
    const Command& command = command_of(line);
    DecodedLine decoded{.execute = command.execute, .command = &command};
    bool read_once = false;
    try {
        read_once = command.decode(state, line, decoded);
    } catch (const Failure&) {
        // it fails as it runs, and only if it runs
    }
    if (!read_once || state.read_lines_as_written) {
        decoded.reads_as_it_runs = true;
        decoded.execute = run_as_written;
    }
    return decoded;
}

// Every line number past the program's end reads as an empty line, which ends the run.
constexpr DecodedLine past_the_last_line{.execute = execute_empty_line,
                                         .command = &empty_line_command,
                                         .place = LinePlace::through_executor};

LinePlace own_place(const DecodedLine& line) {
#define TOVEK_PLACE_OF_EXECUTOR(place, executor)                                                   \
    if (line.execute == executor) {                                                                \
        return LinePlace::place;                                                                   \
    }
    TOVEK_OWN_PLACES(TOVEK_PLACE_OF_EXECUTOR)
#undef TOVEK_PLACE_OF_EXECUTOR
    return LinePlace::through_executor;
}

// A line runs together with the line after it where a paired place has both.
LinePlace place_with_next(LinePlace own, LinePlace next) {
#define TOVEK_PAIR_OF(place, first, then, ...)                                                     \
    if (own == LinePlace::first && next == LinePlace::then) {                                      \
        return LinePlace::place;                                                                   \
    }
    TOVEK_PAIRED_PLACES(TOVEK_PAIR_OF)
#undef TOVEK_PAIR_OF
    return own;
}

bool starts_a_pair(LinePlace own) {
#define TOVEK_FIRST_OF(place, first, ...) own == LinePlace::first ||
    return TOVEK_PAIRED_PLACES(TOVEK_FIRST_OF) false;
#undef TOVEK_FIRST_OF
}

// The one line that runs after line `number` whatever the run holds, when its command's rule
// names just that one; 0 otherwise.
int known_next_line(const Interpreter& state, const DecodedLine& line, int number) {
    struct OneLine final : NextLines {
        int line = 0;
        bool several = false;
        void may_run(int next) override {
            several = several || (line != 0 && line != next);
            line = next;
        }
        void passes(int) override {}
        void may_leave() override { several = true; }
        void returns_from_drill() override { several = true; }
        void runs_after_drill(int, int) override { several = true; }
    } next;
    line.command->next_lines(state, line, number, Surroundings{}, next);
    return next.several ? 0 : next.line;
}

// The place of a counted loop, when the line at `change_at` (from 0) is a counter change and
// the two after it its computed jump, going on to the line after outside its list, and its jump
// back to the change.
std::optional<LinePlace> loop_place(const Interpreter& state, const std::vector<LinePlace>& own,
                                    std::size_t change_at) {
    const std::vector<DecodedLine>& lines = state.decoded_lines;
    const std::size_t test_at = change_at + 1;
    const std::size_t back_at = change_at + 2;
    if (back_at >= lines.size() || own[test_at] != LinePlace::computed_jump ||
        lines[test_at].target != DecodedLine::next_line || own[back_at] != LinePlace::jump ||
        known_next_line(state, lines[back_at], static_cast<int>(back_at) + 1) !=
            static_cast<int>(change_at) + 1) {
        return std::nullopt;
    }
#define TOVEK_LOOP_OF_CHANGE(place, change)                                                        \
    if (own[change_at] == LinePlace::change) {                                                     \
        return LinePlace::place;                                                                   \
    }
    TOVEK_LOOP_PLACES(TOVEK_LOOP_OF_CHANGE)
#undef TOVEK_LOOP_OF_CHANGE
    return std::nullopt;
}

void place_lines(Interpreter& state) {
    std::vector<DecodedLine>& lines = state.decoded_lines;
    std::vector<LinePlace> own(lines.size());
    for (std::size_t at = 0; at < lines.size(); ++at) {
        own[at] = own_place(lines[at]);
    }
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (std::optional<LinePlace> loop = loop_place(state, own, at)) {
            lines[at].place = *loop;
            continue;
        }
        lines[at].place = own[at];
        if (!starts_a_pair(own[at])) {
            continue;
        }
        int next = known_next_line(state, lines[at], static_cast<int>(at) + 1);
        if (next >= 1 && static_cast<std::size_t>(next) <= lines.size()) {
            lines[at].place = place_with_next(own[at], own[next - 1]);
        }
    }
}
} // namespace

// What a line's reading added to the tables of decoded operands goes again once it has run.
int run_as_written(Interpreter& state, const DecodedLine& line, int number) {
    state.line_text = state.stored_line(number);
    const std::size_t choices = state.jump_choices.size();
    const std::size_t pieces = state.text_pieces.size();
    DecodedLine now = line;
    now.execute = line.command->execute;
    int next = 0;
    try {
        line.command->decode(state, state.line_text, now);
        next = now.execute(state, now, number);
    } catch (const Failure&) {
        state.failed_as_read = true;
        throw;
    }
    state.jump_choices.resize(choices);
    state.text_pieces.resize(pieces);
    return next;
}

void decode_program(Interpreter& state) {
    state.decoded_lines.clear();
    state.jump_choices.clear();
    state.text_pieces.clear();
    state.decoded_lines.reserve(state.line_store.size());
    for (const std::string& line : state.line_store) {
        state.decoded_lines.push_back(decode_line(state, line));
    }
    if (state.trace) {
        follow_lines(state);
    }
    place_lines(state);
    state.decoded_lines.push_back(past_the_last_line);
}

} // namespace tovek
