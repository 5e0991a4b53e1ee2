#pragma once

#include "language/command.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tovek {

// The name a ".got" line jumps to as the counters stand: the plain form's name, or the one its
// counter picks from the computed form's list.
std::string label_name_of(const Interpreter& state, std::string_view line);
// Each name of a computed jump's list in turn, from the tenth character, each up to the next
// ".".
template <typename OnName> void each_computed_label_name(std::string_view line, OnName&& on_name) {
    const std::string_view list = line.size() >= 10 ? line.substr(9) : std::string_view();
    for (std::size_t start = 0;;) {
        std::size_t dot = list.find('.', start);
        on_name(list.substr(start, dot == std::string_view::npos ? dot : dot - start));
        if (dot == std::string_view::npos) {
            return;
        }
        start = dot + 1;
    }
}
// ".got": where it goes is found once, from the labels of the program. A "(" anywhere on the
// line makes the jump computed, and the decoder picks that form's executor.
bool decode_got(Interpreter& state, std::string_view line, DecodedLine& into);

// A name that no label bears ends the run with the name and the message; kept apart so that a
// jump that finds its label does no more than pick its next line.
[[noreturn]] [[gnu::cold, gnu::noinline]] void label_not_found(Interpreter& state);

// The next line after the jump from line `number`.
inline int jump_to(Interpreter& state, int target, int number) {
    if (target == DecodedLine::no_target) [[unlikely]] {
        label_not_found(state);
    }
    return target == DecodedLine::next_line ? number + 1 : target;
}

// The executors of jumps and labels are written here, where the run loop sees them, so that it
// runs them in its own code.
inline int execute_got(Interpreter& state, const DecodedLine& line, int number) {
    return jump_to(state, line.target, number);
}

inline int execute_computed_got(Interpreter& state, const DecodedLine& line, int number) {
    int16_t place = state.counters[line.counter];
    bool listed = place >= 0 && static_cast<uint32_t>(place) < line.part_count;
    return jump_to(state, listed ? state.jump_choices[line.first_part + place] : line.target,
                   number);
}

// A label or a run-time comment is passed over; it is never shown.
inline int execute_label(Interpreter&, const DecodedLine&, int number) {
    return number + 1;
}

void got_next_lines(const Interpreter& state, const DecodedLine& line, int number,
                    Surroundings around, NextLines& next);
void check_got(LineCheck& check);
std::string got_decision(const Interpreter& state, int number, int next);
std::string got_cause(const Interpreter& state, int error);

inline constexpr Command got_command{.word = ".got",
                                     .decode = decode_got,
                                     .execute = execute_got,
                                     .next_lines = got_next_lines,
                                     .check = check_got,
                                     .decision = got_decision,
                                     .cause = got_cause};
inline constexpr Command label_command{.decode = nothing_to_read, .execute = execute_label};

} // namespace tovek
