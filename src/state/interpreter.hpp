#pragma once

#include "machine/machine.hpp"
#include "machine/run_end.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tovek {

// A label or a drill: its name and the number of its own line.
struct TableEntry {
    std::string name;
    int line = 0;
};

struct Variable {
    std::string name;
    std::string value;
};

// Looks names up by view, so substitution never copies a name to find it; names are short,
// and a byte-at-a-time hash (FNV-1a) is quicker on them than the library's.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const {
        uint64_t hash = 0xcbf29ce484222325ULL;
        for (char c : name) {
            hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ULL;
        }
        return static_cast<std::size_t>(hash);
    }
};

// Which display memory ".scr" writes into.
enum class ImageMemory { unchosen, colour, mono };

// The deepest that blocks may be open: one flag each in `if_taken`.
constexpr int deepest_block = 10;

struct Interpreter;
struct DecodedLine;
// All that is known of a kind of line (language/command.hpp has it).
struct Command;
// Where the run loop runs a decoded line (run/decoding.hpp has them).
enum class LinePlace : uint8_t;

// What a line does, with what was read from it (see `DecodedLine`); gives the number of the
// line that runs next. `number` is the line's own, as in `state.current_line`, handed over so
// that the common lines find the next one without a trip through memory.
using Executor = int (*)(Interpreter& state, const DecodedLine& line, int number);
// Reads a line's operands into `into`; false when what the line does depends on the run (a
// reference to substitute, an amount that fails only as the line runs), so that the line is
// read again, from `line_text`, each time it runs. May throw the line's failure.
using Decoder = bool (*)(Interpreter& state, std::string_view line, DecodedLine& into);

// A piece of a decoded text line: characters of the stored line, or a variable's value.
struct TextPiece {
    uint32_t start = 0;
    uint32_t length = 0;
    int variable = 0; // its number; 0 for the characters from `start`
};

// A stored line as read once after the load: its command, the executor that runs it and its
// operands. A line whose operands depend on the run is marked `reads_as_it_runs` and has the
// run's reading of it as its executor: it is fetched into `line_text` and read again each time
// it runs. `place` says where in the run loop the executor runs: the commonest lines have places
// of their own, where the executor's code is written out.
struct DecodedLine {
    static constexpr int no_target = -1; // a name that no label bears
    static constexpr int next_line = 0;  // an empty name that no label bears

    Executor execute = nullptr;
    const Command* command = nullptr;
    uint8_t counter = 0;
    uint8_t form = 0; // which of a word's forms the line is, for words with several
    int16_t amount = 0;
    int target = 0; // a jump's next line; for a computed jump, the one outside its list
    // A computed jump's targets in `jump_choices`, or a text line's pieces in `text_pieces`.
    uint32_t first_part = 0;
    uint32_t part_count = 0;
    LinePlace place{}; // through `execute`, unless the loop has a place for it
    bool reads_as_it_runs = false;
};

// Where the stored lines of a program came from: the file and its line, counted from 1, for
// each stored line (a copied file's lines name the copied file). Kept only when a lesson check
// asks for it, so a run loads as it always has.
struct LineOrigins {
    struct Place {
        int file = 0; // in `files`
        int line = 0;
        bool piece = false; // a piece of a file line longer than a lesson line holds
    };
    std::vector<std::string> files; // the names that opened, the program's first
    std::vector<Place> lines;       // line n of the store is lines[n - 1]
    Place reading;                  // the line the loader has just read
    std::string reading_text;       // and its text, as it was read
    // A check loads on past a ".copy" whose file is found nowhere, noting it, so that it can
    // say what the rest of the lesson holds too.
    struct MissingCopy {
        Place place;        // the ".copy" line
        std::string name;   // the file it names
        int lines_before{}; // how many lines were stored before it
    };
    bool past_missing_copies = false;
    std::vector<MissingCopy> missing_copies;
};

// What a suspended lesson program keeps in memory beside its call stack file.
struct SuspendedDrill {
    int16_t drill_running = 0;
    int drill_return_line = 0;
};

// The one state object of a run: every decoder and executor is handed it. Names are the lesson
// language's own.
struct Interpreter {
    explicit Interpreter(Machine& machine) : machine(machine) {}

    Machine& machine;

    // The lesson program in memory.
    std::vector<std::string> line_store; // line n is line_store[n - 1]
    int current_line = 0;
    std::string line_text;
    // Set when a line read as it runs fails: `line_text` is then that line as it was read.
    bool failed_as_read = false;
    std::string substitution_room; // where substitution builds the next line_text
    std::vector<TableEntry> label_table;
    std::vector<TableEntry> drill_table;
    int file_channel = 1;
    // Line n is decoded_lines[n - 1]; after the last, the empty line that every line past the
    // end reads as.
    std::vector<DecodedLine> decoded_lines;
    std::vector<int> jump_choices;       // the targets of computed jumps, list by list
    std::vector<TextPiece> text_pieces;  // the pieces of decoded text lines, line by line
    LineOrigins* line_origins = nullptr; // filled by the loader when set
    // A run that is followed: each line's record goes to `trace`, and its own executor waits
    // in `traced_executors` behind the one that writes the record.
    std::ostream* trace = nullptr;
    std::vector<Executor> traced_executors; // line n's at n - 1

    // Shared by every lesson program of the run.
    std::vector<Variable> variable_table;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> variable_numbers;
    std::array<int16_t, 10> counters{};
    std::string last_answer;
    int16_t exact_match = 0;
    int16_t fold_answers = 0;
    std::string record_sheet_file;
    std::string records_folder; // where record sheets named without a place go; empty: as named
    int16_t record_sheet_flag = 0;
    ImageMemory image_memory = ImageMemory::unchosen;

    // Blocks and drills of the running program.
    int if_depth = 0;
    std::array<int16_t, deepest_block> if_taken{}; // entries 1..10 at 0..9
    int16_t drill_running = 0;
    int drill_return_line = 0;

    // Calls between lesson programs.
    int call_depth = 0;
    std::vector<SuspendedDrill> suspended_drills;
    std::string call_stack_folder; // where the call stack files are kept; empty: the current one

    // Sign-on.
    std::string student_name;
    std::string start_date;
    std::string start_time;
    std::string search_path;
    std::string program_name;
    std::string program_file;
    bool signed_on = false; // from the first open of a lesson program on
    // Set by a call or a return: the run loads `program_file` before the next line.
    bool program_to_load = false;

    // The search along PATH.
    int path_position = 0;
    std::string search_name;
    // Each name opened in vain in the present search, with the host's words for it.
    std::vector<std::string> names_tried;

    // Plain words for the one who started the run, said beside the screen once the run is
    // over, unless the run is to be quiet.
    std::vector<std::string> diagnostics;
    bool quiet = false;
    // Where the .call or the return that asks for the next program stands, for those words
    // should that program not be found.
    std::string asking_place;
    // The place of each ".cal" line whose program has not returned yet, the latest last: a
    // called program that runs past its end says whose call never resumed.
    std::vector<std::string> calling_places;
    // The pieces of the language message that ended the run, if one did.
    std::vector<std::string> language_message;

    // Every line read afresh from its text each time it runs, as a check on the decoded form.
    bool read_lines_as_written = false;
    // Run limits for scripted runs; 0 is no limit.
    uint64_t max_steps = 0;
    uint64_t steps_run = 0;
    uint64_t next_limit_check = 0; // the step count at which the limits are looked at again
    std::chrono::steady_clock::time_point display_told{}; // when the host last heard of it

    int line_count() const { return static_cast<int>(line_store.size()); }
    // Any line past the end reads as empty text.
    const std::string& stored_line(int number) const;
};

// Where stored line `number` came from, as "FILE, line N": the file that held it, when the
// origins of the lines are kept, else the program. A number that names no line of the program
// (as a damaged call stack file can leave it) names the program alone.
std::string place_of_line(const Interpreter& state, int number);

// Closes every file as the run ends; a failure to close one is let go.
void close_files_on_the_way_out(Interpreter& state);
// Closes every file and ends the run with that status; no message on the screen, and `detail`
// (when there is one) for the one who started the run.
[[noreturn]] void end_run(Interpreter& state, RunStatus status, std::string detail = "");

} // namespace tovek
