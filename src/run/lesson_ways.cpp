/*
 * Walks a program's lines as a graph with a worklist, recording for each line which facts can hold
 * there and which line each fact came from. `walk_ways` resets the results and runs `Walker`,
 * which copies a line's arrivals into `ChangesAfter`, lets the line's row alter them, then has the
 * row name the next lines, which call back into `Walker`. The query functions read the arrivals
 * afterwards, so they need a finished walk. A fact's arrival at a line is set once and then kept,
 * which makes the walk end and lets a way be followed back.
 */
#include "run/lesson_ways.hpp"

#include "language/drills.hpp"

#include <algorithm>
#include <map>

namespace tovek {

namespace {
// What the run knows after the line: each fact it came with, passed on, changed by what the
// line's row says it changes.
class ChangesAfter final : public KnownChanges {
  public:
    // Works on a copy, so a line that leads back to itself can gain arrivals without altering the
    // facts being passed on. Each fact that holds is restamped as coming from this line, even one
    // from the start (0); facts at -1 stay absent.
    ChangesAfter(const LessonWays& ways, int number)
        : ways_(ways), number_(number), after_(ways.arrivals[number]) {
        for (Arrival& arrival : after_) {
            if (arrival.from >= 0) {
                arrival = {number, false};
            }
        }
    }
    // The modes exclude one another, so the others are dropped first. The mode number is used
    // directly as the index, so it must be below `mode_facts`.
    void sets_mode(int mode) override {
        for (std::size_t fact = 0; fact < mode_facts; ++fact) {
            after_[fact] = {};
        }
        after_[static_cast<std::size_t>(mode)] = {number_, true};
    }
    void names_sheet() override {
        after_[sheet_unnamed_fact] = {};
        after_[sheet_named_fact] = {number_, true};
    }
    // A name that is not among the callees changes nothing.
    void calls(const std::string& name) override {
        const auto& callees = ways_.callees;
        const auto callee = static_cast<std::size_t>(
            std::find(callees.begin(), callees.end(), name) - callees.begin());
        if (callee < callees.size()) {
            after_[uncalled_fact(callee)] = {};
            after_[called_fact(callee)] = {number_, true};
        }
    }
    const Arrivals& after() const { return after_; }

  private:
    const LessonWays& ways_;
    const int number_;
    Arrivals after_;
};

// Takes only facts that `into` lacks; the first arrival wins, even if a later way is shorter.
bool merge(Arrivals& into, const Arrivals& facts) {
    bool grew = false;
    for (std::size_t fact = 0; fact < into.size(); ++fact) {
        if (into[fact].from < 0 && facts[fact].from >= 0) {
            into[fact] = facts[fact];
            grew = true;
        }
    }
    return grew;
}

class Walker final : public NextLines {
  public:
    Walker(const Interpreter& state, LessonWays& ways)
        : state_(state), ways_(ways), count_(state.line_count()) {}

    void walk() {
        after_ = &ways_.at_start;
        may_run(1);
        // A line may wait here twice; the second visit brings nothing new and so queues nothing
        // further.
        while (!to_follow_.empty()) {
            const int number = to_follow_.back();
            to_follow_.pop_back();
            const DecodedLine& line = state_.decoded_lines[number - 1];
            ChangesAfter changes(ways_, number);
            if (line.command->changes) {
                line.command->changes(state_, line, number, changes);
            }
            const Surroundings around{
                .drill_running = ways_.drill_holding[number] ? Known::yes : Known::no,
                .in_taken_branch = ways_.open_blocks[number] > 0 ? Known::yes : Known::no};
            from_ = number;
            // Points into `changes`, so it is good only until this turn of the loop ends;
            // `next_lines` must make its calls before returning.
            after_ = &changes.after();
            line.command->next_lines(state_, line, number, around, *this);
        }
    }

    void may_run(int line) override { arrive(line, *after_); }
    void passes(int line) override {
        if (line >= 1 && line <= count_) {
            ways_.used[line] = 1;
        }
    }
    void may_leave() override {}
    // What a drill knows as it returns goes on after each perform line of a drill whose
    // definition holds the line (definitions within one share their ".end").
    void returns_from_drill() override {
        for (const TableEntry& drill : state_.drill_table) {
            const int end = drill_end_line(state_, drill.line);
            if (from_ <= drill.line || from_ > end) {
                continue;
            }
            // A new entry is empty and `merge` goes by the size of its target, so without the
            // resize no fact would be kept.
            Arrivals& leaving = leaving_drill_[drill.line];
            leaving.resize(after_->size());
            merge(leaving, *after_);
            for (int line : returning_to_[drill.line]) {
                arrive(line, leaving);
            }
        }
    }
    // A drill's return and its perform lines may be met in either order: the line is noted for
    // later returns, and what earlier returns left arrives now. Facts are pooled per drill, so if
    // it is performed in mode 1 and in mode 2, both can reach the line after either perform.
    void runs_after_drill(int drill_line, int line) override {
        const int drill = drill_line - 1;
        std::vector<int>& lines = returning_to_[drill];
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) {
            lines.push_back(line);
        }
        if (auto leaving = leaving_drill_.find(drill); leaving != leaving_drill_.end()) {
            arrive(line, leaving->second);
        }
    }

  private:
    void arrive(int line, const Arrivals& facts) {
        if (line == count_ + 1 && !ways_.runs_off_end_after) {
            ways_.runs_off_end_after = from_;
        }
        if (line < 1 || line > count_) {
            return;
        }
        bool grew = !ways_.reached[line];
        ways_.reached[line] = 1;
        // `merge` must stand first: with `grew` already true on a first visit, the other order
        // would skip it and lose the facts.
        if (merge(ways_.arrivals[line], facts) || grew) {
            to_follow_.push_back(line);
        }
    }

    const Interpreter& state_;
    LessonWays& ways_;
    const int count_;
    int from_ = 0;
    const Arrivals* after_ = nullptr;
    std::vector<int> to_follow_;
    std::map<int, Arrivals> leaving_drill_;        // by ".define" line
    std::map<int, std::vector<int>> returning_to_; // by ".define" line
};

// One way on which `fact` comes to line `number`, as the lines it runs.
std::string way_to(const LineOrigins& origins, const LessonWays& ways, int number, std::size_t fact,
                   const FileNamed& file_named) {
    std::vector<int> lines{number};
    // Goes back from the line until the fact was made or the start is reached. If 11 has it from
    // 10, 10 from 9, and 9 from 4, which made it, the lines are 11, 10, 9, 4, reversed and joined
    // below as "4 -> 9-11".
    for (int line = number; lines.size() <= ways.arrivals.size();) {
        const Arrival& arrival = ways.arrivals[line][fact];
        if (arrival.from <= 0) {
            break;
        }
        lines.push_back(arrival.from);
        if (arrival.made_there) {
            break;
        }
        line = arrival.from;
    }
    std::reverse(lines.begin(), lines.end());
    const auto& places = origins.lines;
    auto named = [&](int line) {
        const LineOrigins::Place& place = places[line - 1];
        return place.file == places[number - 1].file
                   ? std::to_string(place.line)
                   : file_named(place.file) + ":" + std::to_string(place.line);
    };
    std::string way;
    for (std::size_t first = 0; first < lines.size();) {
        std::size_t last = first;
        while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1 &&
               places[lines[last + 1] - 1].file == places[lines[last] - 1].file) {
            ++last;
        }
        way += (way.empty() ? "" : " -> ") + named(lines[first]) +
               (last > first ? "-" + std::to_string(places[lines[last] - 1].line) : "");
        first = last + 1;
    }
    return "through lines " + way;
}
} // namespace

void walk_ways(const Interpreter& state, LessonWays& ways) {
    const int count = state.line_count();
    // Lines count from 1, so index 0 stays unused. `at_start` fixes the number of facts for every
    // line and must be filled before the walk.
    ways.arrivals.assign(count + 2, Arrivals(ways.at_start.size()));
    ways.reached.assign(count + 2, 0);
    ways.used.assign(count + 2, 0);
    ways.runs_off_end_after = 0;
    Walker(state, ways).walk();
}

WayFact fact_on_ways(const LineOrigins& origins, const LessonWays& ways, int number,
                     std::size_t holds, std::size_t fails, const FileNamed& file_named) {
    const Arrivals& arrivals = ways.arrivals[number];
    const bool on_some = arrivals[holds].from >= 0;
    const bool off_some = arrivals[fails].from >= 0;
    // When neither fact arrives, as on a line no way reaches, the answer is no.
    WayFact fact{on_some && !off_some ? Known::yes : on_some ? Known::either : Known::no, ""};
    if (fact.known == Known::either) {
        fact.way = way_to(origins, ways, number, fails, file_named);
    }
    return fact;
}

WayFact mode_on_ways(const LineOrigins& origins, const LessonWays& ways, int number, int mode,
                     const FileNamed& file_named) {
    if (!ways.reached[number]) {
        return {mode == 0 ? Known::yes : Known::no, ""};
    }
    const Arrivals& arrivals = ways.arrivals[number];
    const auto fact = static_cast<std::size_t>(mode);
    if (arrivals[fact].from < 0) {
        return {Known::no, ""};
    }
    // A mode has no opposite fact, so any other mode arriving makes it either. The way named here
    // is one on which the asked mode holds, unlike in `fact_on_ways`.
    for (std::size_t other = 0; other < mode_facts; ++other) {
        if (other != fact && arrivals[other].from >= 0) {
            return {Known::either, way_to(origins, ways, number, fact, file_named)};
        }
    }
    return {Known::yes, ""};
}

} // namespace tovek
