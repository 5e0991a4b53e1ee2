/*
 * Checks lesson programs for mistakes by loading them without running a line, and prints what it
 * finds. run_lesson_check puts the lessons' own folders on the search path and calls
 * check_lessons, whose LessonChecker loads the named programs through the run's own loader and
 * then follows their call lines to further programs. Checking starts after the loading is over,
 * because a variable may get its value in a different program from the one that shows it. Findings
 * are kept against stored line numbers, sorted by them within a program, and turned into file,
 * line and column places through the loader's line origins. The printed text drops repeats, and
 * the return value tells a calling script whether the check passed.
 */
#include "run/lesson_check.hpp"

#include "language/blocks.hpp"
#include "language/counters.hpp"
#include "language/drills.hpp"
#include "language/file_search.hpp"
#include "language/jumps.hpp"
#include "language/screen_control.hpp"
#include "language/text_lines.hpp"
#include "language/variables.hpp"
#include "machine/code_page.hpp"
#include "machine/dos_file_store.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "run/dispatch.hpp"
#include "run/loader.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>

namespace tovek {

namespace {
// A check runs no line: a program prompt that asks again (the program is found nowhere) ends
// the load at once.
class NoKeysHost : public Host {
  public:
    void run_begins(const Screen&) override {}
    // Throwing here is what turns a wait for a key into an end: load() catches RunEnded and takes
    // the program as not found if it was not yet open.
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds>) override {
        throw RunEnded(RunStatus::input_ended);
    }
    bool stop_requested() override { return false; }
    void display_changed() override {}
    const Glyphs& glyphs() override { return glyphs_; }
    void run_over(RunResult&) override {}

  private:
    Glyphs glyphs_;
};

// A program as the loader left it, with where each stored line came from.
struct Program {
    Program(Host& host, FileStore& files, const MachineSettings& settings)
        : machine(host, files, settings), state(machine) {}

    // Must stay declared before state, whose constructor takes it; members are built in the order
    // of declaration.
    Machine machine;
    Interpreter state;
    LineOrigins origins;
    // True when the loader reached the end without a failure. check() runs the line checks on such
    // programs alone.
    bool loaded = false;
    // What was found, with the stored line each belongs to, for the order of the report.
    std::vector<std::pair<int, Finding>> findings;
};

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The names of a computed ".got" list, from column 10, each up to the next ".".
std::vector<std::string> computed_names(std::string_view line) {
    std::vector<std::string> names;
    std::string list = from_column(line, 10);
    for (std::size_t start = 0;;) {
        std::size_t dot = list.find('.', start);
        names.push_back(list.substr(start, dot - start));
        if (dot == std::string::npos) {
            return names;
        }
        start = dot + 1;
    }
}

// Good for one call of check(): the loaded programs, called names and given values gather over the
// whole check and are not cleared. The label, drill and block tables are different: they describe
// one program at a time and are refilled by check_program. The files, settings and host name are
// held by reference and must outlive the checker.
class LessonChecker {
  public:
    LessonChecker(FileStore& files, const MachineSettings& settings, const HostName& host_name)
        : files_(files), settings_(settings), host_name_(host_name) {}

    // Works in three passes: load everything, gather the variables, then check. The passes cannot
    // be merged, as a check on the first program may depend on a variable that the last one loaded
    // assigns.
    std::vector<Finding> check(const std::vector<std::string>& names) {
        // The given names are entered before anything loads, so a call from one given program to
        // another does not load the second again.
        called_.insert(names.begin(), names.end());
        for (const std::string& name : names) {
            if (Program* program = load(name, false)) {
                load_called_programs(*program);
            }
        }
        // No line has run, so these tables hold what loading put there. They are joined over all
        // programs: a name assigned in a caller counts as given in the program it calls, and the
        // other way round.
        for (const auto& program : programs_) {
            for (const Variable& variable : program->state.variable_table) {
                given_values_.insert(variable.name);
            }
        }
        std::vector<Finding> all;
        for (const auto& program : programs_) {
            // A program whose load broke off is not checked line by line, since labels and drills
            // past the break would be taken for missing ones.
            if (program->loaded) {
                check_program(*program);
            }
            std::stable_sort(program->findings.begin(), program->findings.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (auto& [line, finding] : program->findings) {
                all.push_back(std::move(finding));
            }
        }
        return all;
    }

  private:
    std::string shown(const std::string& name) const {
        return host_name_ ? host_name_(name) : name;
    }

    // `line` is a stored line number counted from 1, which differs from the line in the file once
    // copies or split lines come in. A number outside the stored lines falls back to the place the
    // loader was reading, and with no file read at all to the program's name. Column 0 means no
    // column.
    void add(Program& program, int line, Severity severity, std::string code, std::string message,
             int column = 0) {
        Finding finding;
        finding.severity = severity;
        finding.code = std::move(code);
        finding.message = std::move(message);
        const LineOrigins& origins = program.origins;
        if (line >= 1 && static_cast<std::size_t>(line) <= origins.lines.size()) {
            const LineOrigins::Place& place = origins.lines[line - 1];
            finding.file = shown(origins.files[place.file]);
            finding.line = place.line;
        } else if (!origins.files.empty()) {
            // Reached for a load that broke off: the failing line is not stored yet, so the place
            // being read is the nearest one known.
            finding.file = shown(origins.files[origins.reading.file]);
            finding.line = origins.reading.line;
        } else {
            finding.file = shown(program.state.program_file);
        }
        finding.column = column;
        program.findings.emplace_back(line, std::move(finding));
    }

    // A stored line for a finding on line `from` that points at it: "line N" in the same file,
    // "FILE:LINE" in another.
    std::string where(const Program& program, int line, int from) const {
        const LineOrigins::Place& place = program.origins.lines[line - 1];
        if (place.file == program.origins.lines[from - 1].file) {
            return "line " + std::to_string(place.line);
        }
        return shown(program.origins.files[place.file]) + ":" + std::to_string(place.line);
    }

    // Loads a program as a run does; a call's program that is found nowhere fails rather than
    // asking for another.
    Program* load(const std::string& name, bool called) {
        auto program = std::make_unique<Program>(host_, files_, settings_);
        Interpreter& state = program->state;
        state.line_origins = &program->origins;
        state.search_path = program->machine.environment_value("PATH");
        state.program_file = name;
        state.program_name = name;
        state.call_depth = called ? 1 : 0;
        state.signed_on = true;
        // Tells the two kinds of failure apart: before it is set the program itself was not found,
        // after it something in the program or in a file it copies stopped the load.
        bool opened = false;
        try {
            open_program(state);
            opened = true;
            load_file(state, 1);
            state.machine.channels.close_file(1);
            program->loaded = true;
        } catch (const Failure& failure) {
            if (opened) {
                load_failed(*program, failure.number());
            }
        } catch (const RunEnded&) {
            // the program prompt would ask again: found nowhere
        }
        // Also frees what a failed load left open, such as the files of nested copies.
        // found_along_path opens on channel 1 later and needs it free.
        state.machine.channels.close_all_files();
        if (!opened) {
            if (!called) {
                state.program_file = name; // said as the teacher gave it
                add(*program, 0, Severity::error, "file-not-found",
                    "the lesson program is not found along the search path");
                programs_.push_back(std::move(program));
            }
            return nullptr;
        }
        // The pointer given back stays good while further programs are added, because the vector
        // holds unique_ptrs and growing it moves those, not the programs.
        programs_.push_back(std::move(program));
        return programs_.back().get();
    }

    // Called straight after the failure, while the state still holds the count of stored lines and
    // the last name searched for. The error number alone picks the message.
    void load_failed(Program& program, int error) {
        const Interpreter& state = program.state;
        // One past the last stored line: add() has no origin for it and uses the place being read,
        // and the finding sorts after those on stored lines.
        const int here = state.line_count() + 1;
        if (error == error::file_not_found) {
            add(program, here, Severity::error, "file-not-found",
                "the copied file '" + state.search_name +
                    "' is not found along the search path: the load ends here");
        } else if (error == error::input_past_end) {
            add(program, here, Severity::error, "empty-file",
                "the file holds no line: the load ends here (error 62)");
        } else if (error == error::illegal_function_call) {
            add(program, here, Severity::error, "load-failed",
                "a '<' without its '>', or a '.define' or '.copy' with no name: the load ends "
                "here (error 5)");
        } else if (error == error::too_many_files) {
            add(program, here, Severity::error, "copy-too-deep",
                "copies within copies leave no file to open (does a file copy itself?): the "
                "load ends here (error 67)");
        } else {
            add(program, here, Severity::error, "load-failed",
                "the load ends here with error " + std::to_string(error));
        }
    }

    // Goes depth first through the calls. `caller` and its line store stay valid through the
    // recursion even though load() adds to programs_.
    void load_called_programs(Program& caller) {
        const std::vector<std::string>& store = caller.state.line_store;
        for (std::size_t index = 0; index < store.size(); ++index) {
            // Compares addresses: both functions hand out the same Command object for a word, so
            // equal pointers mean the line is a call, by the same lookup a run uses.
            if (&command_of(store[index]) != command_for_word(".cal")) {
                continue;
            }
            if (store[index].size() < 6) {
                continue; // names no program: said by the line's own check
            }
            // ".call " takes six characters, so ".call menu" names "menu".
            std::string name = without_first(store[index], 6);
            // The name is entered before the load, which also ends circles: if A calls B and B
            // calls A, the second A is already in the set. Names are compared as spelled, so two
            // spellings of one file load twice, and run_lesson_check drops the repeated output.
            if (!called_.insert(name).second) {
                continue; // checked once, however many lines call it
            }
            if (Program* called = load(name, true)) {
                load_called_programs(*called);
            } else {
                add(caller, static_cast<int>(index) + 1, Severity::error, "file-not-found",
                    "the called program '" + name + "' is not found along the search path");
            }
        }
    }

    // Tries a real open with the run's own search and closes the file at once, so the answer is
    // the one a run would get with this search path. It uses channel 1 and, on failure, closes all
    // channels of the program, so it must not be called during a load.
    bool found_along_path(Program& program, std::string name) {
        Interpreter& state = program.state;
        try {
            open_along_path(state, 1, name);
            state.machine.channels.close_file(1);
            return true;
        } catch (const Failure&) {
            state.machine.channels.close_all_files();
            return false;
        }
    }

    // The order matters: check_line reads labels_, drills_ and in_drill_, and check_reach reads
    // those as well as the open_blocks_ that check_blocks fills.
    void check_program(Program& program) {
        const Interpreter& state = program.state;
        const int count = state.line_count();
        labels_ = first_entries(program, state.label_table, "label", "duplicate-label");
        drills_ = first_entries(program, state.drill_table, "drill", "duplicate-drill");
        find_drill_extents(program);
        for (int line = 1; line <= count; ++line) {
            // The line checks use the run's own parsing helpers, which can throw Failure. Catching
            // it line by line turns it into a finding and lets the lines after it be checked.
            try {
                check_line(program, line);
            } catch (const Failure& failure) {
                add(program, line, Severity::error, "line-fails",
                    "the line fails as it runs with error " + std::to_string(failure.number()));
            }
        }
        check_blocks(program);
        check_reach(program);
    }

    // The line of the first entry of each name, as the run looks them up; a later one is said.
    std::map<std::string, int> first_entries(Program& program, const std::vector<TableEntry>& table,
                                             const std::string& kind, const std::string& code) {
        std::map<std::string, int> first;
        for (const TableEntry& entry : table) {
            // emplace leaves an entry that is already there untouched, so the map keeps the first
            // line of a name, and `place` points at that one for the message.
            auto [place, fresh] = first.emplace(entry.name, entry.line);
            if (!fresh) {
                add(program, entry.line, Severity::warning, code,
                    kind + " '" + entry.name + "' is defined again; the first, at " +
                        where(program, place->second, entry.line) + ", is the one used");
            }
        }
        return first;
    }

    // Gives 0 for an unknown name. Stored lines count from 1, so 0 works as "none" here and in
    // drill_line, and check_reach can pass it on without a test.
    int label_line(const std::string& name) const {
        auto found = labels_.find(name);
        return found == labels_.end() ? 0 : found->second;
    }

    int drill_line(const std::string& name) const {
        auto found = drills_.find(name);
        return found == drills_.end() ? 0 : found->second;
    }

    // Each definition runs to the first later line that is exactly ".end", as the step over it
    // does.
    void find_drill_extents(Program& program) {
        const Interpreter& state = program.state;
        const int count = state.line_count();
        // Indexed by stored line number, so slot 0 goes unused and there is room for one past the
        // last line.
        drill_end_.assign(count + 2, 0);
        in_drill_.assign(count + 2, 0);
        for (int line = 1; line <= count; ++line) {
            if (!state.stored_line(line).starts_with(".define")) {
                continue;
            }
            int end = line + 1;
            while (end <= count && state.stored_line(end) != ".end") {
                ++end;
            }
            // Without its ".end" the drill gets no extent: drill_end_ stays 0 and the lines after
            // it are not marked as inside.
            if (end > count) {
                add(program, line, Severity::error, "define-without-end",
                    "'.define' without a later line that is exactly '.end': stepping over it "
                    "runs off the end of the lesson");
                continue;
            }
            drill_end_[line] = end;
            for (int inside = line + 1; inside <= end; ++inside) {
                if (!in_drill_[inside] && state.stored_line(inside).starts_with(".define")) {
                    add(program, inside, Severity::error, "define-in-drill",
                        "'.define' inside the drill defined at " + where(program, line, inside) +
                            ": that drill ends at this one's '.end'");
                }
                // A later definition overwrites the mark, so a line belongs to the nearest
                // ".define" above it. The ".end" line counts as inside, and a definition line is
                // not inside its own drill.
                in_drill_[inside] = line;
            }
        }
    }

    // Checks what can be told from the line itself and the program's tables; anything that depends
    // on the lines around it is left to check_blocks and check_reach.
    void check_line(Program& program, int number) {
        const std::string& line = program.state.stored_line(number);
        const Command& command = command_of(line);
        const std::vector<LineOrigins::Place>& places = program.origins.lines;
        const LineOrigins::Place& place = places[number - 1];
        // The pieces of one long line share the same file and line, so a piece that follows
        // another from the same place is not the first. A line stored as three pieces gets one
        // warning.
        bool first_piece = number == 1 || places[number - 2].file != place.file ||
                           places[number - 2].line != place.line;
        if (place.piece && first_piece) {
            add(program, number, Severity::warning, "long-line",
                "the line is longer than the 255 characters a lesson line holds: each piece is "
                "a line of its own");
        }
        // A line with a dot in front that matched no command word falls through to text. It is a
        // warning, since a run would go on and show it.
        if (line.starts_with('.') && !line.starts_with(".<") && command.word.empty()) {
            add(program, number, Severity::warning, "unknown-command",
                "'" + line.substr(0, line.find(' ')) +
                    "' is no command word: the line is shown as text");
        }
        if (command.execute == execute_text_line) {
            check_references(program, number, line);
        }
        // Command words are four characters, or five where four do not decide: ".rese" and ".resp"
        // share ".res", and ".endd" must be told from ".end". The one for ".if " includes its
        // space.
        const std::string_view word = command.word;
        if (word == ".got") {
            check_got(program, number, line);
        } else if (word == ".per") {
            std::string name = drill_name_of(line);
            if (!drill_line(name)) {
                add(program, number, Severity::error, "missing-drill",
                    "no drill is defined as '" + name +
                        "': the run ends with NOT A VALID DRILL NAME");
            }
        } else if (word == ".exi") {
            if (!in_drill_[number]) {
                add(program, number, Severity::warning, "exit-outside-drill",
                    "'.exit' outside any drill is passed over");
            }
        } else if (word == ".end") {
            if (!in_drill_[number]) {
                add(program, number, Severity::error, "end-outside-drill",
                    "'.end' outside any drill: the run ends with .end FOUND WITHOUT "
                    "CORRESPONDING DEFINE");
            }
        } else if (word == ".inc" || word == ".dec" || word == ".ran") {
            check_counter(program, number, line);
            check_amount(program, number, line);
        } else if (word == ".rese") {
            check_counter(program, number, line);
        } else if (word == ".mat") {
            if (line.size() < 12) {
                add(program, number, Severity::warning, "mat-too-short",
                    "the '.mat' line is too short to hold a counter and an amount before its "
                    "patterns in column 13");
            }
            check_counter(program, number, line);
            check_amount(program, number, line);
            check_references(program, number, line);
        } else if (word == ".if ") {
            check_digit_column(program, number, line, 11);
            if (character_at(line, 12) != ')') {
                check_amount(program, number, line);
            }
        } else if (word == ".pri") {
            check_digit_column(program, number, line, 8);
        } else if (word == ".pos") {
            if (line.find(',') == std::string::npos || line.find(')') == std::string::npos) {
                add(program, number, Severity::error, "pos-without-mark",
                    "'.pos' wants the row after '(', a ',' and the column before ')'");
            }
        } else if (word == ".mod") {
            DecodedLine decoded;
            // Calls the decoder for its verdict alone; what it puts in `decoded` is not used.
            if (!decode_mod(program.state, line, decoded)) {
                add(program, number, Severity::error, "unknown-mode",
                    "'" + from_column(line, 1) +
                        "' names no display mode: the run ends with Invalid mode selected");
            }
        } else if (word == ".resp") {
            if (line.size() <= 10) {
                add(program, number, Severity::error, "response-too-short",
                    "the '.response' line is too short to hold a file name from column 11");
            }
        } else if (word == ".cal") {
            if (line.size() < 6) {
                add(program, number, Severity::error, "call-without-name",
                    "the '.call' line names no program from column 7: the run ends with error 5");
            }
        } else if (command.execute == execute_assignment) {
            std::size_t close = line.find('>');
            // In ".<a>" the '>' is at index 3 of 4 characters, so nothing follows it and the line
            // is reported. ".<a>=" passes, as the character after '>' is there and the value is
            // empty.
            if (close != std::string::npos && close + 1 == line.size()) {
                add(program, number, Severity::error, "assignment-without-value",
                    "nothing follows the assignment's '>': the run ends with error 5 (the value "
                    "starts one character after it, as in .<name>=value)");
            }
        } else if (word == ".tex") {
            if (line.size() < 10) {
                add(program, number, Severity::error, "textfile-too-short",
                    "the '.textfile' line is too short to hold a file name from column 11");
                return;
            }
            check_file(program, number, without_first(line, 10), "text file");
        } else if (word == ".scr") {
            // The file name is what follows the first '='; with no '=' the whole line is looked up
            // as the name.
            std::size_t equals = line.find('=');
            check_file(program, number,
                       equals == std::string::npos ? line : line.substr(equals + 1),
                       "screen image");
        }
    }

    void check_got(Program& program, int number, const std::string& line) {
        // A "(" anywhere makes the jump a computed one with a list of names; check_reach uses the
        // same test, and the two must stay alike.
        if (line.find('(') == std::string::npos) {
            std::string name = label_name_of(program.state, line);
            // An empty name is no missing label: check_reach takes such a jump as going on to the
            // next line.
            if (!name.empty() && !label_line(name)) {
                add(program, number, Severity::error, "missing-label",
                    "no label is named '" + name + "': the run ends with LABEL NAME NOT FOUND");
            }
            return;
        }
        check_counter(program, number, line);
        for (const std::string& name : computed_names(line)) {
            if (!name.empty() && !label_line(name)) {
                add(program, number, Severity::error, "missing-label",
                    "no label is named '" + name +
                        "' in the list: the run ends with LABEL NAME NOT FOUND when it is chosen");
            }
        }
    }

    // The counter digit right after the first "(": anything else, or no "(", picks counter 0.
    void check_counter(Program& program, int number, const std::string& line) {
        // `open` counts from 0 and columns count from 1, so the character after "(" is in column
        // open + 2. In ".inc(12),5" the "(" is at index 4, the "1" is in column 6 and the "2" in
        // column 7, and the warning points at column 6.
        std::size_t open = line.find('(');
        if (open == std::string::npos ||
            !is_digit(character_at(line, static_cast<int>(open) + 2))) {
            add(program, number, Severity::warning, "counter-number",
                "no counter digit 0 to 9 after a '(': the line works on counter 0",
                open == std::string::npos ? 0 : static_cast<int>(open) + 2);
        } else if (is_digit(character_at(line, static_cast<int>(open) + 3))) {
            add(program, number, Severity::warning, "counter-number",
                "a counter number of two digits: only the first counts",
                static_cast<int>(open) + 2);
        }
    }

    // For commands that keep their counter digit in a fixed column, where check_counter looks for
    // the first "(" instead.
    void check_digit_column(Program& program, int number, const std::string& line, int column) {
        if (!is_digit(character_at(line, column))) {
            add(program, number, Severity::warning, "counter-number",
                "no counter digit in column " + std::to_string(column) +
                    ": the line works on counter 0",
                column);
        }
    }

    void check_amount(Program& program, int number, const std::string& line) {
        if (!amount_within_range(line)) {
            add(program, number, Severity::error, "amount-too-large",
                "the amount after ',' is past 32767: the run ends with an overflow",
                static_cast<int>(line.find(',')) + 2);
        }
    }

    // Every "<name>" of a line that is substituted as it runs.
    void check_references(Program& program, int number, const std::string& line) {
        // For "Hi <name>!" `open` is 3 and `close` is 8, the name is the four characters from
        // index 4, and a finding points at column 4. The search goes on after the '>', so a '<'
        // between the two marks is part of the name.
        for (std::size_t open = line.find('<'); open != std::string::npos;
             open = line.find('<', open + 1)) {
            std::size_t close = line.find('>', open + 1);
            if (close == std::string::npos) {
                add(program, number, Severity::error, "unclosed-reference",
                    "a '<' without its '>': the run ends with error 5", static_cast<int>(open) + 1);
                // With no '>' left in the line, no later '<' could be closed either, so one
                // finding is enough.
                return;
            }
            std::string name = line.substr(open + 1, close - open - 1);
            if (!given_values_.contains(name)) {
                add(program, number, Severity::error, "unknown-variable",
                    "the variable '" + name +
                        "' is given a value by no assignment or '.acc': the run ends with "
                        "INVALID VARIABLE NAME",
                    static_cast<int>(open) + 1);
            }
            open = close;
        }
    }

    void check_file(Program& program, int number, const std::string& name,
                    const std::string& kind) {
        // A name with a '<' in it depends on a variable's value at run time, so it cannot be
        // looked up here.
        if (name.find('<') != std::string::npos || found_along_path(program, name)) {
            return;
        }
        add(program, number, Severity::error, "file-not-found",
            "the " + kind + " '" + name + "' is not found along the search path");
    }

    // Blocks as the skip counts them: ".if" opens, ".endd" closes, and an empty line stops it.
    void check_blocks(Program& program) {
        const Interpreter& state = program.state;
        std::vector<int> open;
        open_blocks_.assign(state.line_count() + 2, 0);
        for (int number = 1; number <= state.line_count(); ++number) {
            const std::string& line = state.stored_line(number);
            // Stored before the line itself takes effect: an ".enddo" that closes the one open
            // block has 1 here, and the ".if" that opened it has 0. check_reach asks this of
            // ".else" lines.
            open_blocks_[number] = static_cast<int>(open.size());
            // Outside a block only the .if command opens one; a skip counts every ".if" line.
            bool opens =
                open.empty() ? command_of(line).execute == execute_if : line.starts_with(".if");
            if (opens) {
                open.push_back(number);
                // Compares for equality so that the block that first goes over the limit is
                // reported and those nested deeper in it are not.
                if (open.size() == static_cast<std::size_t>(deepest_block) + 1) {
                    add(program, number, Severity::error, "blocks-too-deep",
                        "an eleventh block opens here: at most ten may be open");
                }
            } else if (line.starts_with(".els")) {
                if (open.empty()) {
                    add(program, number, Severity::warning, "else-outside-block",
                        "'.else' outside any block is passed over");
                }
            } else if (line.starts_with(".endd")) {
                if (open.empty()) {
                    add(program, number, Severity::warning, "enddo-outside-block",
                        "'.enddo' outside any block is passed over");
                } else {
                    open.pop_back();
                }
            } else if (line.empty() && !open.empty()) {
                add(program, number, Severity::error, "empty-line-in-block",
                    "an empty line inside the block opened at " +
                        where(program, open.back(), number) +
                        ": a skip stops here with NO .enddo FOUND FOR IF CLAUSE");
            }
        }
        // What is left on the stack was opened and not closed, outermost block first.
        for (int number : open) {
            add(program, number, Severity::error, "if-without-enddo",
                "'.if' without a later '.enddo': a skip runs off the end of the lesson");
        }
    }

    // Where the skip from the block line `number` stops: its ".else" or ".enddo", or 0.
    int skip_stop(const Interpreter& state, int number) const {
        int depth = 0;
        for (int line = number + 1;; ++line) {
            const std::string& text = state.stored_line(line);
            if (text.empty()) {
                return 0;
            }
            if (text.starts_with(".else") && depth == 0) {
                return line;
            }
            // The depth drops only when the line is an ".endd", since && tests that first. Below 0
            // means the ".enddo" closes the block being skipped and not one nested in it.
            if (text.starts_with(".endd") && --depth < 0) {
                return line;
            }
            if (text.starts_with(".if")) {
                ++depth;
            }
        }
    }

    // Lines that the first line, jumps, blocks, drills and falling through can reach.
    void check_reach(Program& program) {
        const Interpreter& state = program.state;
        const int count = state.line_count();
        std::vector<char> reached(count + 2, 0);
        // Definition lines entered by ".perform". They are kept apart from `reached` because a
        // definition that is reached is stepped over, which would mark the line after its ".end"
        // as reached too.
        std::vector<char> performed(count + 2, 0);
        std::vector<int> to_follow;
        auto reach = [&](int line) {
            if (line >= 1 && line <= count && !reached[line]) {
                reached[line] = 1;
                to_follow.push_back(line);
            }
        };
        reach(1);
        while (!to_follow.empty()) {
            int number = to_follow.back();
            to_follow.pop_back();
            const std::string& line = state.stored_line(number);
            const std::string_view word = command_of(line).word;
            if (word == ".got") {
                bool computed = line.find('(') != std::string::npos;
                std::vector<std::string> names =
                    computed ? computed_names(line) : std::vector{label_name_of(state, line)};
                for (const std::string& name : names) {
                    reach(label_line(name));
                }
                // A computed jump is taken to be able to go on to the next line as well as to its
                // labels; a plain jump goes on only when its name is empty.
                if (computed || names.front().empty()) {
                    reach(number + 1);
                }
            } else if (word == ".if ") {
                reach(number + 1);
                // Skipping to ".else" continues with the line after it, which is the other branch.
                // Marking the ".else" itself would instead follow it as the end of the first
                // branch.
                if (int stop = skip_stop(state, number)) {
                    reach(stop + 1);
                }
            } else if (word == ".els") {
                // An ".else" is reached by coming to the end of the first branch, so the rest of
                // the block is skipped. If the skip finds no stop, the next line is taken.
                int stop = open_blocks_[number] > 0 ? skip_stop(state, number) : 0;
                reach(stop ? stop + 1 : number + 1); // with no block open it is passed over
            } else if (word == ".def") {
                reach(drill_end_[number] ? drill_end_[number] + 1 : 0);
                if (in_drill_[number]) {
                    reach(number + 1); // met while a drill runs, it is passed over
                }
            } else if (word == ".per") {
                if (int drill = drill_line(drill_name_of(line))) {
                    performed[drill] = 1; // its definition line is entered, not stepped over
                    reach(drill + 1);
                }
                // The drill comes back to the line after the ".perform". This stands in for the
                // return, so ".end" lines, and ".exit" lines inside a drill, lead nowhere
                // themselves.
                reach(number + 1);
            } else if (word == ".exi") {
                if (!in_drill_[number]) {
                    reach(number + 1);
                }
            } else if (word != ".end" && word != ".sto") {
                reach(number + 1);
            }
        }
        // Goes through the unreached lines in unbroken runs, giving at most one warning for a run.
        for (int number = 1; number <= count;) {
            if (reached[number] || performed[number]) {
                ++number;
                continue;
            }
            int first_said = 0;
            int end = number;
            for (; end <= count && !reached[end] && !performed[end]; ++end) {
                const std::string& line = state.stored_line(end);
                // A drill left by ".exit" has an ".end" that is not reached but is still needed to
                // close it. Such an ".end", like empty lines and lines that begin with ':', does
                // not start a warning.
                bool closes_drill = in_drill_[end] && line == ".end";
                if (!first_said && !line.empty() && !line.starts_with(':') && !closes_drill) {
                    first_said = end;
                }
            }
            if (first_said) {
                add(program, first_said, Severity::warning, "unreachable",
                    "no jump, call or fall-through reaches this line" +
                        (end - first_said > 1
                             ? " or the " + std::to_string(end - first_said - 1) + " after it"
                             : std::string()));
            }
            number = end;
        }
    }

    FileStore& files_;
    const MachineSettings& settings_;
    const HostName& host_name_;
    NoKeysHost host_;
    // In the order loaded, a caller before the programs it calls; the findings come out in this
    // order.
    std::vector<std::unique_ptr<Program>> programs_;
    std::set<std::string> called_;
    // Variable names that some loaded program gives a value, whichever program that is.
    std::set<std::string, std::less<>> given_values_;
    std::map<std::string, int> labels_;
    std::map<std::string, int> drills_;
    std::vector<int> drill_end_;   // the ".end" line of a ".define" line
    std::vector<int> in_drill_;    // the ".define" line whose drill holds the line, or 0
    std::vector<int> open_blocks_; // how many blocks are open before the line, as written
};

// The lesson's bytes as the characters the screen shows for them, so no control code is left
// to escape.
std::string json_text(std::string_view text) {
    // With control codes already turned into shown characters, the quote and the backslash are the
    // two left that JSON needs escaped.
    std::string quoted = "\"";
    for (char c : host_text_of(text)) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

std::string_view severity_word(Severity severity) {
    return severity == Severity::error ? "error" : "warning";
}
} // namespace

std::vector<Finding> check_lessons(FileStore& files, const MachineSettings& settings,
                                   const std::vector<std::string>& programs,
                                   const HostName& host_name) {
    return LessonChecker(files, settings, host_name).check(programs);
}

// Gives "FILE:LINE:COLUMN: error: MESSAGE", leaving out the column if it is 0, and both numbers if
// there is no line. The text is converted once as a whole, so the file name and message must come
// in unconverted.
std::string finding_line(const Finding& finding) {
    std::string place = finding.file;
    if (finding.line > 0) {
        place += ":" + std::to_string(finding.line);
        if (finding.column > 0) {
            place += ":" + std::to_string(finding.column);
        }
    }
    return host_text_of(place + ": " + std::string(severity_word(finding.severity)) + ": " +
                        finding.message);
}

// The line is written even when it is 0, while the column is left out when it is 0. Readers of the
// output can count on the other fields being there.
std::string finding_json(const Finding& finding) {
    std::string json = "{\"file\":" + json_text(finding.file);
    json += ",\"line\":" + std::to_string(finding.line);
    if (finding.column > 0) {
        json += ",\"column\":" + std::to_string(finding.column);
    }
    json += ",\"severity\":" + json_text(severity_word(finding.severity));
    json += ",\"code\":" + json_text(finding.code);
    json += ",\"message\":" + json_text(finding.message) + "}";
    return json;
}

namespace {
// The search path of a check: the folders of the programs named first, so that a lesson's
// files are found from its own folder as well as from the current one.
MachineSettings searching_the_lessons_folders(const std::vector<std::string>& programs,
                                              MachineSettings settings) {
    // Holds absolute, normalised folders, so "a/x" and "./a/z" add one entry. `folders` keeps the
    // order in which the programs were named, which is the order of the search.
    std::set<std::string> seen;
    std::string folders;
    for (std::string program : programs) {
        // Works on a copy of the name. With '\' turned into '/', parent_path finds the folder of a
        // DOS-style name on hosts where '\' is an ordinary character.
        std::replace(program.begin(), program.end(), '\\', '/');
        std::filesystem::path folder = std::filesystem::path(program).parent_path();
        std::error_code failed;
        // The error_code form reports a failure through `failed` instead of throwing, and such a
        // folder is left out.
        std::string absolute = std::filesystem::absolute(folder, failed).lexically_normal();
        // A ';' would split the entry in two in PATH, and a '\' still there after the change above
        // belongs to a folder's real name, so neither kind of folder is listed.
        bool nameable = !failed && absolute.find_first_of(";\\") == std::string::npos;
        // A name with no folder part adds nothing. From /w, the programs "a/x", "b/y" and "a/z"
        // give "/w/a;/w/b;".
        if (!folder.empty() && nameable && seen.insert(absolute).second) {
            folders += absolute + ";";
        }
    }
    // The lessons' folders go in front, so their files are found before others of the same name on
    // the path. The settings came in by value, so the caller's are unchanged.
    settings.environment["PATH"] = folders + settings.environment["PATH"];
    return settings;
}
} // namespace

int run_lesson_check(const std::vector<std::string>& programs, const CheckOptions& options,
                     const MachineSettings& run_settings, DosFileStore& files, std::ostream& out) {
    const MachineSettings settings = searching_the_lessons_folders(programs, run_settings);
    // Turns the name a file was opened by into its path on the host, for the findings. It refers
    // to `files`, which must last as long as the check.
    auto host_name = [&files](const std::string& opened_name) {
        try {
            return files.host_path(opened_name).string();
        } catch (const Failure&) {
            return opened_name; // no host path: a drive that is not there
        }
    };
    std::set<std::string> said; // a program checked by name and again through a call says once
    bool any_error = false;
    bool any_warning = false;
    for (const Finding& finding : check_lessons(files, settings, programs, host_name)) {
        std::string text = options.json ? finding_json(finding) : finding_line(finding);
        // Compares the finished text, so findings that differ in place, severity or message are
        // all printed.
        if (!said.insert(text).second) {
            continue;
        }
        (finding.severity == Severity::error ? any_error : any_warning) = true;
        out << text << "\n";
    }
    // Gives 1 for an error, or for a warning under the strict option, and 0 otherwise. Warnings
    // are printed whether strict or not.
    return any_error || (options.strict && any_warning) ? 1 : 0;
}

} // namespace tovek
