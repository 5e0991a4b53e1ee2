#pragma once

#include "language/command.hpp"

#include <functional>
#include <string>
#include <vector>

namespace tovek {

// What the run knows as it comes to a line, fact by fact: the display mode it is in (one fact
// for each ".mode" word), whether a record sheet is named or not (two facts), and for each
// program the lesson calls whether it has been called or not (two facts each). A fact holds
// on some way when it has arrived: from the line before it on that way (0 for the program's
// start), which made it so or passed it on. Following the arrivals back names one way.
struct Arrival {
    int from = -1; // -1: on no way
    bool made_there = false;
};
using Arrivals = std::vector<Arrival>;
constexpr std::size_t mode_facts = 4;
constexpr std::size_t sheet_named_fact = mode_facts;
constexpr std::size_t sheet_unnamed_fact = mode_facts + 1;
constexpr std::size_t first_call_fact = mode_facts + 2;
constexpr std::size_t called_fact(std::size_t callee) {
    return first_call_fact + 2 * callee;
}
constexpr std::size_t uncalled_fact(std::size_t callee) {
    return first_call_fact + 2 * callee + 1;
}

// The ways a run can take through one program: what the walk is given (what the run knows at
// the first line, the programs the lesson calls, its drills and blocks as written) and, by
// line, what it finds.
struct LessonWays {
    Arrivals at_start;
    std::vector<std::string> callees; // the programs its ".cal" lines name, each once
    std::vector<int> drill_holding;   // by line: the ".define" whose drill holds it, or 0
    std::vector<int> open_blocks;     // by line: the blocks open before it, as written

    std::vector<Arrivals> arrivals; // by line, as the run comes to it
    std::vector<char> reached;      // by line: a way runs it
    std::vector<char> used;         // by line: a move takes its meaning from it
    int runs_off_end_after = 0;     // a line after which the run may pass the last line
};

// Follows the lines from the first by the rows' rules of what runs next (jumps, blocks,
// drills and falling through), with what the run knows as it comes to each, merged over the
// ways: a line is followed again only when a fact reaches it by a new way. A line a move
// passes (a jump's label, a skip's end, a performed drill's definition) is used too, though it
// does not run.
void walk_ways(const Interpreter& state, LessonWays& ways);

// What is known at line `number`, with one way named as the lines it runs ("through lines
// 4 -> 9-11"), the lines of another file by `file_named` and its line.
using FileNamed = std::function<std::string(int file)>;
// Whether `holds` holds on every way, some or none; the way named is one on which `fails`
// arrives.
WayFact fact_on_ways(const LineOrigins& origins, const LessonWays& ways, int number,
                     std::size_t holds, std::size_t fails, const FileNamed& file_named);
// Whether the line runs in the mode (as numbered for `KnownChanges`); a line no way reaches
// is taken to run in the text mode.
WayFact mode_on_ways(const LineOrigins& origins, const LessonWays& ways, int number, int mode,
                     const FileNamed& file_named);

} // namespace tovek
