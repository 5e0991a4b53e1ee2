#pragma once

#include "state/interpreter.hpp"

#include <cstddef>

namespace tovek {

// Reads every stored line of the program once, after it has loaded, through its command's
// decoder. A line whose operands depend on the run, or whose reading fails, keeps its decoder to
// be read again as it runs, where it fails; so does every line when `read_lines_as_written` is
// set. Then each line is given its place in the run loop.
void decode_program(Interpreter& state);

// Where the run loop runs a decoded line. Any line can run through its executor; the commonest
// have places of their own, where their executor's code is written out and the next line's
// place is jumped to from the line's end. A line whose next line is known once the program is
// decoded runs both: a counter change before a computed jump, and a jump onto a jump.
enum class LinePlace : uint8_t {
    through_executor,
    increase,
    decrease,
    jump,
    computed_jump,
    passed_over, // a label or a run-time comment
    text,
    increase_then_computed_jump,
    decrease_then_computed_jump,
    jump_onto_jump,
};
constexpr std::size_t line_place_count = static_cast<std::size_t>(LinePlace::jump_onto_jump) + 1;

} // namespace tovek
