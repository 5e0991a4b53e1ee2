#include "run/decoding.hpp"

#include "language/counters.hpp"
#include "language/jumps.hpp"
#include "language/text_lines.hpp"
#include "machine/failure.hpp"
#include "run/dispatch.hpp"
#include "run/line_trace.hpp"
#include "run/run_loop.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace tovek {

namespace {
DecodedLine decode_line(Interpreter& state, std::string_view line) {
    const Command& command = command_of(line);
    DecodedLine decoded{.execute = command.execute};
    bool read_once = false;
    try {
        read_once = command.decode(state, line, decoded);
    } catch (const Failure&) {
        // it fails as it runs, and only if it runs
    }
    if (!read_once || state.read_lines_as_written) {
        decoded.read_as_it_runs = &command;
        decoded.execute = run_as_written;
    }
    return decoded;
}

// Every line number past the program's end reads as an empty line, which ends the run.
constexpr DecodedLine past_the_last_line{.execute = execute_empty_line,
                                         .place = LinePlace::through_executor};

// The executors that have places of their own in the run loop. Any other executor, such as
// the one that reads a line as it runs or the one that follows a traced line, runs through
// its pointer.
constexpr std::array<std::pair<Executor, LinePlace>, 6> placed_executors = {{
    {execute_inc, LinePlace::increase},
    {execute_dec, LinePlace::decrease},
    {execute_got, LinePlace::jump},
    {execute_computed_got, LinePlace::computed_jump},
    {execute_label, LinePlace::passed_over},
    {execute_text_line, LinePlace::text},
}};

LinePlace own_place(const DecodedLine& line) {
    for (const auto& [execute, place] : placed_executors) {
        if (line.execute == execute) {
            return place;
        }
    }
    return LinePlace::through_executor;
}

// The line that runs after a line of that place, when it is known before the run: the next
// one after a counter change, the target of a jump that has one. 0 when it is not known.
int known_next_line(LinePlace place, const DecodedLine& line, int number) {
    switch (place) {
    case LinePlace::increase:
    case LinePlace::decrease:
        return number + 1;
    case LinePlace::jump:
        return line.target == DecodedLine::next_line ? number + 1 : std::max(line.target, 0);
    default:
        return 0;
    }
}

// A line runs together with the line after it where that one's place is the pair's second.
LinePlace place_with_next(LinePlace own, LinePlace next) {
    if (next == LinePlace::computed_jump) {
        if (own == LinePlace::increase) {
            return LinePlace::increase_then_computed_jump;
        }
        if (own == LinePlace::decrease) {
            return LinePlace::decrease_then_computed_jump;
        }
    }
    if (own == LinePlace::jump && next == LinePlace::jump) {
        return LinePlace::jump_onto_jump;
    }
    return own;
}

void place_lines(std::vector<DecodedLine>& lines) {
    std::vector<LinePlace> own(lines.size());
    for (std::size_t at = 0; at < lines.size(); ++at) {
        own[at] = own_place(lines[at]);
    }
    for (std::size_t at = 0; at < lines.size(); ++at) {
        int next = known_next_line(own[at], lines[at], static_cast<int>(at) + 1);
        bool next_is_stored = next >= 1 && static_cast<std::size_t>(next) <= lines.size();
        lines[at].place = next_is_stored ? place_with_next(own[at], own[next - 1]) : own[at];
    }
}
} // namespace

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
    place_lines(state.decoded_lines);
    state.decoded_lines.push_back(past_the_last_line);
}

} // namespace tovek
