/*
 * Checks lesson programs without running a line and reports what would go wrong, as text or JSON
 * with an exit code. Each program and the programs it calls are loaded through the run's own
 * loader, decoded, and then walked along the ways control can take. What holds at a reached call
 * passes to the called program, and walks repeat until nothing new passes. Only then are the lines
 * checked, since their checks ask what the walks found. Findings gather in each program under
 * stored line numbers, which the loader's origins turn back into files and lines.
 */
#include "run/lesson_check.hpp"

#include "language/blocks.hpp"
#include "language/calls.hpp"
#include "language/drills.hpp"
#include "language/file_search.hpp"
#include "language/variables.hpp"
#include "machine/code_page.hpp"
#include "machine/dos_file_store.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "run/decoding.hpp"
#include "run/dispatch.hpp"
#include "run/lesson_ways.hpp"
#include "run/loader.hpp"
#include "run/unmapped_words.hpp"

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
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds>) override {
        // Leaving by RunEnded takes the load out of a prompt that would otherwise wait for a key;
        // load() catches it and treats a program not yet opened as found nowhere.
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
    // The state keeps working on this machine, so machine is declared, and therefore built, before
    // state.
    Program(Host& host, FileStore& files, const MachineSettings& settings)
        : machine(host, files, settings), state(machine) {}

    Machine machine;
    Interpreter state;
    LineOrigins origins;
    bool loaded = false;
    // What was found, with the stored line each belongs to, for the order of the report.
    std::vector<std::pair<int, Finding>> findings;

    LessonWays ways;
    // True from the start, so each loaded program is walked at least once, even if no caller
    // passes it anything.
    bool walk_due = true;     // what it starts with has grown since its last walk
    std::string first_caller; // the program that calls it first, for its findings
    std::set<std::string, std::less<>> inherited_names; // registered by its callers' loads
    // Registered by a call of it: its own load's and its calls' loads'. Fixed once the
    // programs are loaded, so worked out once then.
    std::set<std::string, std::less<>> names_a_call_registers;
};

// Holds the programs of one check and takes them through its stages. It keeps references to the
// constructor's arguments, so those must outlive it.
class LessonChecker {
  public:
    LessonChecker(FileStore& files, const MachineSettings& settings,
                  const std::string& records_folder, const HostName& host_name)
        : files_(files), settings_(settings), records_folder_(records_folder),
          host_name_(host_name) {}

    // The stages depend on their order. Loading finds the programs, and every one must have its
    // names and its decoded lines before the first walk, because a walk passes facts on to other
    // programs. The line checks come last, when no walk can still change what is reached.
    std::vector<Finding> check(const std::vector<std::string>& names) {
        // Entering the given names first keeps a call that spells one of them the same way from
        // loading that program a second time.
        called_.insert(names.begin(), names.end());
        for (const std::string& name : names) {
            if (Program* program = load(name, false)) {
                program->ways.at_start[0] = {0, true}; // a lesson starts in the text mode
                program->ways.at_start[sheet_unnamed_fact] = {0, true};
                load_called_programs(*program);
            }
        }
        // This comes before the stages below, so a copy dropped here is neither walked nor
        // reported.
        keep_called_programs_as_called();
        // Names are gathered from all the programs together, so a variable registered by one
        // program's load counts as given in the checks of another.
        for (const auto& program : programs_) {
            for (const Variable& variable : program->state.variable_table) {
                given_values_.insert(variable.name);
            }
        }
        for (const auto& program : programs_) {
            if (program->loaded) {
                note_names_a_call_registers(*program);
                prepare_program(*program);
            }
        }
        walk_until_nothing_grows();
        std::vector<Finding> all;
        // Findings stay grouped by program. Within one they are sorted by stored line alone, and
        // the stable sort leaves findings of the same line in the order they were added. A program
        // whose load failed skips the line checks but still hands over what its load found.
        for (const auto& program : programs_) {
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

    // `line` counts stored lines from 1, and it may lie outside them. With 12 lines stored, a load
    // failure is added at 13: no origin exists for that, so the place the loader was reading is
    // named instead. If no file was read at all, the program's own name is used without a line.
    // The number given here is kept for sorting, whichever place is shown.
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
            finding.file = shown(origins.files[origins.reading.file]);
            finding.line = origins.reading.line;
        } else {
            finding.file = shown(program.state.program_file);
        }
        finding.column = column;
        program.findings.emplace_back(line, std::move(finding));
    }

    // A finding at a line of a file as read, kept in order before stored line `before`.
    void add_at(Program& program, int before, const std::string& file, int file_line,
                Severity severity, std::string code, std::string message) {
        // The zero is the column, meaning that none is known.
        program.findings.emplace_back(before, Finding{shown(file), file_line, 0, severity,
                                                      std::move(code), std::move(message)});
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
        // Returns the program once its file has opened, even if the load then failed; `loaded`
        // tells the two apart. It returns null when the file did not open. In that case a lesson
        // named for the check is still kept to carry its finding, while a called one is dropped
        // and its caller reports it.
        auto program = std::make_unique<Program>(host_, files_, settings_);
        Interpreter& state = program->state;
        // The loader writes through this pointer into the program itself, which works because the
        // program sits behind a unique_ptr and does not move when it is stored.
        state.line_origins = &program->origins;
        state.search_path = program->machine.environment_value("PATH");
        state.program_file = name;
        state.program_name = name;
        state.call_depth = called ? 1 : 0;
        state.records_folder = records_folder_;
        state.signed_on = true;
        // With this set, a missing copy is put on the origins' list and the load goes on, so one
        // check can report several of them.
        program->origins.past_missing_copies = true;
        // Separates the two kinds of failure: before this turns true the program was not found,
        // and after it a Failure is one of the load itself, explained by load_failed.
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
        // Runs after a failed load too. It gives at_start its size, and check() writes into
        // at_start for any program that load() returns.
        note_what_the_load_met(*program);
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
        // The vector takes the program over before the pointer is handed out, so the caller gets a
        // pointer that it does not own and that stays good while the vector grows.
        programs_.push_back(std::move(program));
        return programs_.back().get();
    }

    // The programs its calls name, and what the load said of its files' lines: a copied file
    // found nowhere, a character the code page lacks.
    void note_what_the_load_met(Program& program) {
        // Collects each called name once, in the order of the first calls. A name's position here
        // is its number in called_fact and uncalled_fact, so the list must not be reordered later.
        // Commands are compared by address, as each command is a single object.
        for (const std::string& line : program.state.line_store) {
            std::optional<std::string> called = called_program_name(line);
            if (&command_of(line) == &cal_command && called &&
                std::find(program.ways.callees.begin(), program.ways.callees.end(), *called) ==
                    program.ways.callees.end()) {
                program.ways.callees.push_back(*called);
            }
        }
        // Each callee has two facts after the shared ones, one for called and one for not called:
        // three callees take six places. Every callee starts as not yet called, and the other
        // facts start unset.
        program.ways.at_start.assign(first_call_fact + 2 * program.ways.callees.size(), Arrival{});
        for (std::size_t callee = 0; callee < program.ways.callees.size(); ++callee) {
            program.ways.at_start[uncalled_fact(callee)] = {0, true};
        }
        const LineOrigins& origins = program.origins;
        for (const LineOrigins::MissingCopy& copy : origins.missing_copies) {
            // A copy met after 4 stored lines is placed at 5, so it sorts with the line that would
            // have followed it.
            add_at(program, copy.lines_before + 1, origins.files[copy.place.file], copy.place.line,
                   Severity::error, "file-not-found",
                   "the copied file '" + copy.name +
                       "' is not found along the search path: the load ends here (this check "
                       "goes on with the lines after it)");
        }
        for (const UnmappedInFile& unmapped :
             program.state.machine.channels.take_unmapped_characters()) {
            add_at(program, stored_line_of(origins, unmapped), unmapped.file, unmapped.line,
                   Severity::warning, "not-in-code-page",
                   unmapped_character_words(unmapped.character));
        }
    }

    // The stored line that a file's line became, or the first after it when the load dropped
    // it, for the order of the report.
    static int stored_line_of(const LineOrigins& origins, const UnmappedInFile& unmapped) {
        for (std::size_t index = 0; index < origins.lines.size(); ++index) {
            const LineOrigins::Place& place = origins.lines[index];
            if (origins.files[place.file] == unmapped.file && place.line >= unmapped.line) {
                return static_cast<int>(index) + 1;
            }
        }
        return static_cast<int>(origins.lines.size()) + 1;
    }

    void load_failed(Program& program, int error) {
        const Interpreter& state = program.state;
        // One past the stored lines has no origin of its own, so add() names the place the loader
        // had reached when it failed.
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

    // Goes through the calls depth first. Programs that call each other do not loop, because a
    // name enters called_ before its load and is passed over when it comes up again. The
    // references to the caller stay good through the recursion, although programs_ grows, because
    // the vector holds pointers.
    void load_called_programs(Program& caller) {
        const std::vector<std::string>& store = caller.state.line_store;
        for (std::size_t index = 0; index < store.size(); ++index) {
            if (&command_of(store[index]) != &cal_command) {
                continue;
            }
            std::optional<std::string> called = called_program_name(store[index]);
            if (!called) {
                continue; // names no program: said by the line's own check
            }
            const std::string& name = *called;
            // The name stays in the set even if its load fails, so a program found nowhere is
            // reported at the first call that names it and not at later ones.
            if (!called_.insert(name).second) {
                continue; // checked once, however many lines call it
            }
            if (Program* called = load(name, true)) {
                // Set once, by the call that loaded it; later callers do not change it. It is a
                // copy of the name, so it survives if that caller is dropped from programs_.
                called->first_caller = caller.state.program_file;
                load_called_programs(*called);
            } else {
                add(caller, static_cast<int>(index) + 1, Severity::error, "file-not-found",
                    "the called program '" + name + "' is not found along the search path");
            }
        }
    }

    // Tries the name by really opening it on channel 1 and closing it again, so the answer follows
    // the same search as a run. The channel must be free again afterwards, since the next name is
    // tried on it too.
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

    // A lesson named for the check that another names in a call is checked as the call runs
    // it, with its callers' variables and display mode.
    void keep_called_programs_as_called() {
        // Files are compared by the names that shown() gives them, not as they were spelled, so
        // two spellings with the same host path count as one. The first origin is the program's
        // own file; a program that opened none has no front() to compare and is left alone.
        std::set<std::string> called_files;
        for (const auto& program : programs_) {
            if (program->state.call_depth > 0 && !program->origins.files.empty()) {
                called_files.insert(shown(program->origins.files.front()));
            }
        }
        std::erase_if(programs_, [&](const auto& program) {
            return program->state.call_depth == 0 && !program->origins.files.empty() &&
                   called_files.contains(shown(program->origins.files.front()));
        });
    }

    // Must run before the walk and the line checks: it fills decoded_lines, and the drill extents
    // and open block counts in `ways`. Its findings are added before those of check_program, so
    // they come first among findings on the same line.
    void prepare_program(Program& program) {
        Interpreter& state = program.state;
        decode_program(state); // each line as the run reads it
        first_entries(program, state.label_table, "label", "duplicate-label");
        first_entries(program, state.drill_table, "drill", "duplicate-drill");
        find_drill_extents(program);
        check_blocks(program);
    }

    void check_program(Program& program) {
        for (int number = 1; number <= program.state.line_count(); ++number) {
            check_line(program, number);
        }
        check_reach(program);
        check_end_of_called_program(program);
    }

    // The programs are walked in the order they load, callers first; a walk that gives a
    // called program more to start with walks it again.
    void walk_until_nothing_grows() {
        // The inner loop walks every program that is due; the outer one turns again as long as any
        // was walked, since a program may call one earlier in the list. It comes to an end because
        // pass_on_to_called_programs sets facts and does not clear them, and makes a program due
        // only when it sets one.
        for (bool walked = true; walked;) {
            walked = false;
            for (const auto& program : programs_) {
                if (program->loaded && program->walk_due) {
                    program->walk_due = false;
                    walk(*program);
                    pass_on_to_called_programs(*program);
                    walked = true;
                }
            }
        }
        // A called program that no reached call starts: as a lesson of its own.
        for (const auto& program : programs_) {
            // Having neither sheet fact marks a program that no one has started: check() gives one
            // to each named lesson, and reached calls pass on those of their callers. Such a
            // program gets the same start as a named lesson, so its lines can still be checked.
            if (program->loaded && program->ways.at_start[sheet_unnamed_fact].from < 0 &&
                program->ways.at_start[sheet_named_fact].from < 0) {
                program->ways.at_start[0] = {0, true};
                program->ways.at_start[sheet_unnamed_fact] = {0, true};
                walk(*program);
            }
        }
    }

    // Matches the exact name under which the program was loaded. Null means that no loaded program
    // has it, for instance because its load failed, so callers must test the result.
    Program* program_named(std::string_view name) {
        for (const auto& program : programs_) {
            if (program->loaded && program->state.program_name == name) {
                return program.get();
            }
        }
        return nullptr;
    }

    void note_names_a_call_registers(Program& program) {
        std::set<std::string, std::less<>> seen;
        gather_names_a_call_registers(program.state.program_name, program.names_a_call_registers,
                                      seen);
    }

    // The names that a call of the program registers: its own load's and its calls' loads'.
    void gather_names_a_call_registers(std::string_view name,
                                       std::set<std::string, std::less<>>& names,
                                       std::set<std::string, std::less<>>& seen) {
        // `seen` ends the recursion where programs call each other. If A calls B and B calls C,
        // the set for A holds the names of all three loads; a call from C back to A adds nothing
        // more.
        Program* program = program_named(name);
        if (!program || !seen.emplace(name).second) {
            return;
        }
        for (const Variable& variable : program->state.variable_table) {
            names.insert(variable.name);
        }
        for (const std::string& callee : program->ways.callees) {
            gather_names_a_call_registers(callee, names, seen);
        }
    }

    // A called program starts with what its callers know at their calls, and with the names
    // their loads registered.
    void pass_on_to_called_programs(Program& caller) {
        for (std::size_t callee = 0; callee < caller.ways.callees.size(); ++callee) {
            Program* called = program_named(caller.ways.callees[callee]);
            if (!called) {
                continue;
            }
            // Both sets are needed: what a call of the caller registers, and what the caller was
            // itself given. Otherwise a name from two calls up would be missing here.
            called->inherited_names.insert(caller.names_a_call_registers.begin(),
                                           caller.names_a_call_registers.end());
            called->inherited_names.insert(caller.inherited_names.begin(),
                                           caller.inherited_names.end());
            for (int number = 1; number <= caller.state.line_count(); ++number) {
                const std::optional<std::string> name =
                    called_program_name(caller.state.stored_line(number));
                // Facts come from reached lines alone, since a call that no way reaches starts
                // nothing.
                if (!caller.ways.reached[number] ||
                    &command_of(caller.state.stored_line(number)) != &cal_command ||
                    name != caller.ways.callees[callee]) {
                    continue;
                }
                // Stops before the call facts, because those are numbered by the caller's own list
                // of callees and would stand for other programs in the called one.
                for (std::size_t fact = 0; fact < first_call_fact; ++fact) {
                    // A `from` below 0 means the fact does not hold on any way found. Only a fact
                    // new to the called program makes it due for another walk; without that test,
                    // programs calling each other would be walked forever.
                    if (caller.ways.arrivals[number][fact].from >= 0 &&
                        called->ways.at_start[fact].from < 0) {
                        called->ways.at_start[fact] = {0, true};
                        called->walk_due = true;
                    }
                }
            }
        }
    }

    // The words of a way name another file of the program as the check names files.
    FileNamed file_named(const Program& program) const {
        // The function returned refers to `program` and to this checker, so it is for use at once
        // and must not be kept beyond them.
        return [this, &program](int file) { return shown(program.origins.files[file]); };
    }

    void walk(Program& program) { walk_ways(program.state, program.ways); }

    WayFact mode_at(const Program& program, int number, int mode) const {
        return mode_on_ways(program.origins, program.ways, number, mode, file_named(program));
    }

    WayFact sheet_named_at(const Program& program, int number) const {
        // A line that no way reaches has no facts to judge by. It is answered with a plain yes,
        // and check_reach reports the line itself.
        if (!program.ways.reached[number]) {
            return {Known::yes, ""};
        }
        return fact_on_ways(program.origins, program.ways, number, sheet_named_fact,
                            sheet_unnamed_fact, file_named(program));
    }

    // Looks first for what holds on every way: a name inherited from callers or registered by the
    // program's own load. Otherwise the name can come only from a call made before this line, so
    // each callee that registers it is asked for. A certain call decides at once. A call made on
    // some ways only beats none, and the first such is kept: "either" from one callee and "yes"
    // from the next give "yes".
    WayFact registered_at(Program& program, int number, std::string_view name) {
        if (!program.ways.reached[number] || program.inherited_names.contains(name) ||
            find_variable(program.state, name) != 0) {
            return {Known::yes, ""};
        }
        WayFact best{Known::no, ""};
        for (std::size_t callee = 0; callee < program.ways.callees.size(); ++callee) {
            const Program* called = program_named(program.ways.callees[callee]);
            if (!called || !called->names_a_call_registers.contains(name)) {
                continue;
            }
            WayFact by_call =
                fact_on_ways(program.origins, program.ways, number, called_fact(callee),
                             uncalled_fact(callee), file_named(program));
            if (by_call.known == Known::yes) {
                return by_call;
            }
            if (by_call.known == Known::either && best.known == Known::no) {
                best = by_call;
            }
        }
        return best;
    }

    // A called program that can run past its last line ends the whole run there: its caller
    // never resumes, and the caller's call stack file is left.
    void check_end_of_called_program(Program& program) {
        // A lesson that was not called has no caller to resume, so nothing is said for it. Zero in
        // runs_off_end_after means that no way runs past the end.
        if (program.state.call_depth == 0 || !program.ways.runs_off_end_after) {
            return;
        }
        const int last = program.state.line_count();
        const int from = program.ways.runs_off_end_after;
        add(program, last, Severity::warning, "called-lesson-ends",
            "the run can go on past this last line of a called lesson" +
                (from == last ? std::string() : " (from " + where(program, from, last) + ")") +
                " without '.stop': the whole run ends there, '" + shown(program.first_caller) +
                "', which called it, never resumes, and its call stack file is left behind");
    }

    // The first entry of each name is the one the run finds; a later one is said.
    void first_entries(Program& program, const std::vector<TableEntry>& table,
                       const std::string& kind, const std::string& code) {
        std::map<std::string, int> first;
        for (const TableEntry& entry : table) {
            auto [place, fresh] = first.emplace(entry.name, entry.line);
            if (!fresh) {
                add(program, entry.line, Severity::warning, code,
                    kind + " '" + entry.name + "' is defined again; the first, at " +
                        where(program, place->second, entry.line) + ", is the one used");
            }
        }
    }

    // Each definition runs to its ".end", as the step over it finds it.
    void find_drill_extents(Program& program) {
        const Interpreter& state = program.state;
        const int count = state.line_count();
        std::vector<int>& drill_holding = program.ways.drill_holding;
        // Two places more than the count, so that line numbers can be used as indexes from 1 up to
        // one past the last line.
        drill_holding.assign(count + 2, 0);
        for (int line = 1; line <= count; ++line) {
            if (&command_of(state.stored_line(line)) != &def_command) {
                continue;
            }
            const int end = drill_end_line(state, line);
            for (int inside = line + 1; end != 0 && inside <= end; ++inside) {
                drill_holding[inside] = line;
            }
        }
    }

    // A line's check as its command's row has it, asking of this program.
    class ProgramLineCheck final : public LineCheck {
      public:
        // Lives for the check of one line and answers from the program's finished walks. `number`
        // and the decoded line belong to the base class, and decoded_lines counts from 0, hence
        // the one less.
        ProgramLineCheck(LessonChecker& checker, Program& program, int number)
            : LineCheck(program.state, number, program.state.decoded_lines[number - 1]),
              checker_(checker), program_(program) {}

        int drill_holding_line() const override { return program_.ways.drill_holding[number]; }
        std::string where(int line) const override {
            return checker_.where(program_, line, number);
        }
        bool value_given(std::string_view name) const override {
            return checker_.given_values_.contains(name);
        }
        bool file_found(const std::string& name) override {
            return checker_.found_along_path(program_, name);
        }
        bool folder_found(const std::string& file_name) override {
            return checker_.files_.folder_of_exists(file_name);
        }
        WayFact in_mode(int mode) const override {
            return checker_.mode_at(program_, number, mode);
        }
        WayFact sheet_named() const override { return checker_.sheet_named_at(program_, number); }
        WayFact variable_registered(std::string_view name) const override {
            return checker_.registered_at(program_, number, name);
        }
        void say(Severity severity, std::string code, std::string message, int column) override {
            checker_.add(program_, number, severity, std::move(code), std::move(message), column);
        }

      private:
        LessonChecker& checker_;
        Program& program_;
    };

    void check_line(Program& program, int number) {
        const std::vector<LineOrigins::Place>& places = program.origins.lines;
        const LineOrigins::Place& place = places[number - 1];
        // The pieces of a long line share one file and line, so a piece is the first if the stored
        // line before it came from elsewhere. A line stored as three pieces is thus warned about
        // once.
        bool first_piece = number == 1 || places[number - 2].file != place.file ||
                           places[number - 2].line != place.line;
        if (place.piece && first_piece) {
            add(program, number, Severity::warning, "long-line",
                "the line is longer than the 255 characters a lesson line holds: each piece is "
                "a line of its own");
        }
        const std::string& text = program.state.stored_line(number);
        // Only the first tab of a line is reported. find() counts from 0 and columns from 1, so a
        // tab at index 4 is column 5.
        if (std::size_t tab = text.find('\t'); tab != std::string::npos) {
            add(program, number, Severity::warning, "tab",
                "a tab in the line: the screen shows it as '\t' and counts it as one column "
                "(write blanks instead)",
                static_cast<int>(tab) + 1);
        }
        const Command& command = *program.state.decoded_lines[number - 1].command;
        // Not every command has a check of its own; one without gets just the tests above.
        if (!command.check) {
            return;
        }
        ProgramLineCheck check(*this, program, number);
        // A check may read the operands as the run would and fail in the same way. Caught here,
        // the failure becomes a finding of this line and the check goes on to the next.
        try {
            command.check(check);
        } catch (const Failure& failure) {
            add(program, number, Severity::error, "line-fails",
                "the line fails as it runs with error " + std::to_string(failure.number()));
        }
    }

    // Blocks as the skip counts them: ".if" opens, ".enddo" closes, and an empty line stops it.
    void check_blocks(Program& program) {
        const Interpreter& state = program.state;
        // The lines of the blocks still open, the innermost last.
        std::vector<int> open;
        std::vector<int>& open_blocks = program.ways.open_blocks;
        open_blocks.assign(state.line_count() + 2, 0);
        for (int number = 1; number <= state.line_count(); ++number) {
            const std::string& line = state.stored_line(number);
            const Command& command = command_of(line);
            const SkipMark mark = skip_mark_of(line);
            open_blocks[number] = static_cast<int>(open.size());
            // Outside a block only the .if command opens one; a skip counts every ".if" line.
            bool opens = open.empty() ? &command == &if_command : mark == SkipMark::if_line;
            if (opens) {
                open.push_back(number);
                // Tested for equality, so the block that first goes over the limit is reported and
                // those nested deeper inside it are not.
                if (open.size() == static_cast<std::size_t>(deepest_block) + 1) {
                    add(program, number, Severity::error, "blocks-too-deep",
                        "an eleventh block opens here: at most ten may be open");
                }
            } else if (open.empty() && &command == &els_command) {
                add(program, number, Severity::warning, "else-outside-block",
                    "'.else' outside any block is passed over");
            } else if (mark == SkipMark::enddo_line) {
                if (open.empty()) {
                    add(program, number, Severity::warning, "enddo-outside-block",
                        "'.enddo' outside any block is passed over");
                } else {
                    open.pop_back();
                }
            } else if (mark == SkipMark::empty_line && !open.empty()) {
                // The block stays open after the finding, so a later ".enddo" still closes it and
                // is not taken for a stray one.
                add(program, number, Severity::error, "empty-line-in-block",
                    "an empty line inside the block opened at " +
                        where(program, open.back(), number) +
                        ": a skip stops here with NO .enddo FOUND FOR IF CLAUSE");
            }
        }
        // What is left on the list found no ".enddo" before the end; each is reported at its own
        // opening line.
        for (int number : open) {
            add(program, number, Severity::error, "if-without-enddo",
                "'.if' without a later '.enddo': a skip runs off the end of the lesson");
        }
    }

    // The lines no way reaches, said once for each run of them. A line that only marks a place
    // (an empty line, a label, the ".enddo" of a block, a drill's ".end") is not said first.
    void check_reach(Program& program) {
        const Interpreter& state = program.state;
        const int count = state.line_count();
        const std::vector<char>& reached = program.ways.reached;
        const std::vector<char>& used = program.ways.used;
        const std::vector<int>& drill_holding = program.ways.drill_holding;
        // Each turn either steps over one line or takes in a whole unreached run and goes on from
        // its end, so no line is reported twice. A run of nothing but marking lines leaves
        // first_said at 0 and is passed over in silence.
        for (int number = 1; number <= count;) {
            if (reached[number] || used[number]) {
                ++number;
                continue;
            }
            int first_said = 0;
            int end = number;
            for (; end <= count && !reached[end] && !used[end]; ++end) {
                const std::string& line = state.stored_line(end);
                // Finding the drill's end again tells its closing line from the other lines it
                // holds, as drill_holding has the same number for them all.
                bool closes_drill =
                    drill_holding[end] && drill_end_line(state, drill_holding[end]) == end;
                bool closes_block = skip_mark_of(line) == SkipMark::enddo_line;
                if (!first_said && !line.empty() && !line.starts_with(':') && !closes_drill &&
                    !closes_block) {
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
    const std::string& records_folder_;
    const HostName& host_name_;
    // Declared before programs_, so it is destroyed after them: each program's machine was built
    // with this host.
    NoKeysHost host_;
    // Held by pointer so that a program keeps its address while the vector grows. Its state points
    // to its own origins, and the loading code holds references across further loads.
    std::vector<std::unique_ptr<Program>> programs_;
    std::set<std::string> called_;
    std::set<std::string, std::less<>> given_values_;
};

// The lesson's bytes as the characters the screen shows for them, so no control code is left
// to escape.
std::string json_text(std::string_view text) {
    // Quotes and backslashes are the characters escaped here, so the DOS path A\B comes out as
    // "A\\B".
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
                                   const std::string& records_folder, const HostName& host_name) {
    return LessonChecker(files, settings, records_folder, host_name).check(programs);
}

std::string finding_line(const Finding& finding) {
    std::string place = finding.file;
    // A column is shown only after a line, giving FILE:12:5 or FILE:12, or just FILE for a finding
    // about the program as a whole.
    if (finding.line > 0) {
        place += ":" + std::to_string(finding.line);
        if (finding.column > 0) {
            place += ":" + std::to_string(finding.column);
        }
    }
    return host_text_of(place + ": " + std::string(severity_word(finding.severity)) + ": " +
                        finding.message);
}

// Gives one object on one line. The line is written even when it is 0, while a column of 0 is left
// out, so a reader must expect that member to be missing.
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
    // The settings come by value, so the caller's own environment is unchanged. Folders go in
    // front of the existing path in the order the programs name them, each once: "maths\one" and
    // "maths/two" add a single entry.
    std::set<std::string> seen;
    std::string folders;
    for (std::string program : programs) {
        // Must come before parent_path(), which on a host that separates folders by "/" alone
        // would see no folder in a name written with backslashes.
        std::replace(program.begin(), program.end(), '\\', '/');
        std::filesystem::path folder = std::filesystem::path(program).parent_path();
        std::error_code failed;
        std::string absolute = std::filesystem::absolute(folder, failed).lexically_normal();
        // The path separates its folders by ";", so a folder with that character in its name would
        // be read as two; it is left out, as is one with a backslash.
        bool nameable = !failed && absolute.find_first_of(";\\") == std::string::npos;
        if (!folder.empty() && nameable && seen.insert(absolute).second) {
            folders += absolute + ";";
        }
    }
    settings.environment["PATH"] = folders + settings.environment["PATH"];
    return settings;
}
} // namespace

// Prints each finding on a line of its own, in JSON mode too, where the output is a sequence of
// objects and not an array. The result is 1 if there was an error, or a warning under `strict`,
// and 0 otherwise.
int run_lesson_check(const std::vector<std::string>& programs, const CheckOptions& options,
                     const SessionOptions& run, DosFileStore& files, std::ostream& out) {
    const MachineSettings settings = searching_the_lessons_folders(programs, run.machine);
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
    for (const Finding& finding :
         check_lessons(files, settings, programs, run.records_folder, host_name)) {
        std::string text = options.json ? finding_json(finding) : finding_line(finding);
        // Compared as finished text, so two findings count as the same only if place, severity and
        // words agree in the form being printed.
        if (!said.insert(text).second) {
            continue;
        }
        (finding.severity == Severity::error ? any_error : any_warning) = true;
        out << text << "\n";
    }
    return any_error || (options.strict && any_warning) ? 1 : 0;
}

} // namespace tovek
