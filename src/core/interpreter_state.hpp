#pragma once

#include "console/machine.hpp"

#include <array>
#include <cstdint>
#include <exception>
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

// How a run ended, as the exit status of the command line says it.
enum class RunStatus : int {
    lesson_ended = 0,
    lesson_error = 1, // a message of the language or the fatal error report
    input_ended = 3,
    step_limit = 4,
    interrupted = 130,
};

// Thrown to end the run; every way out has closed the files before it is thrown.
class RunEnded : public std::exception {
  public:
    explicit RunEnded(RunStatus status) : status_(status) {}
    RunStatus status() const { return status_; }
    const char* what() const noexcept override { return "run ended"; }

  private:
    RunStatus status_;
};

// How the run loop executes a stored line without going through its handler; `general` lines
// go through the dispatch.
enum class LineKind : uint8_t {
    general,
    pass_over,
    add_to_counter,
    take_from_counter,
    clear_counter,
    jump,
    computed_jump,
    open_block,
    close_block,
    text, // a text line whose references all name registered variables
};

// A piece of a decoded text line: characters of the stored line, or a variable's value.
struct TextPiece {
    uint32_t start = 0;
    uint32_t length = 0;
    int variable = 0; // its number; 0 for the characters from `start`
};

// A stored line as it was read once after the load: counter, amount or threshold, and where
// a jump goes.
struct DecodedLine {
    static constexpr int no_target = -1; // a name that no label bears

    LineKind kind = LineKind::general;
    uint8_t counter = 0;
    int16_t amount = 0;
    int target = 0; // a jump's next line; for a computed jump, the one outside its list
    // A computed jump's targets in `jump_choices`, or a text line's pieces in `text_pieces`.
    uint32_t first_part = 0;
    uint32_t part_count = 0;
};

// What a suspended lesson program keeps in memory beside its call stack file.
struct SuspendedDrill {
    int16_t drill_running = 0;
    int drill_return_line = 0;
};

// The one state object of a run: every handler is handed it. Names are the lesson
// language's own.
struct Interpreter {
    explicit Interpreter(Machine& machine) : machine(machine) {}

    Machine& machine;

    // The lesson program in memory.
    std::vector<std::string> line_store; // line n is line_store[n - 1]
    int current_line = 0;
    std::string line_text;
    std::string substitution_room; // where substitution builds the next line_text
    std::vector<TableEntry> label_table;
    std::vector<TableEntry> drill_table;
    int file_channel = 1;
    std::vector<DecodedLine> decoded_lines; // line n is decoded_lines[n - 1]
    std::vector<int> jump_choices;          // the targets of computed jumps, list by list
    std::vector<TextPiece> text_pieces;     // the pieces of decoded text lines, line by line

    // Shared by every lesson program of the run.
    std::vector<Variable> variable_table;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> variable_numbers;
    std::array<int16_t, 10> counters{};
    std::string last_answer;
    int16_t exact_match = 0;
    int16_t fold_answers = 0;
    std::string record_sheet_file;
    int16_t record_sheet_flag = 0;
    ImageMemory image_memory = ImageMemory::unchosen;

    // Blocks and drills of the running program.
    int if_depth = 0;
    std::array<int16_t, 10> if_taken{}; // entries 1..10 at 0..9
    int16_t drill_running = 0;
    int drill_return_line = 0;

    // Calls between lesson programs.
    int call_depth = 0;
    std::vector<SuspendedDrill> suspended_drills;

    // Sign-on.
    std::string student_name;
    std::string start_date;
    std::string start_time;
    std::string search_path;
    std::string program_name;
    std::string program_file;
    bool signed_on = false; // from the first open of a lesson program on

    // The search along PATH.
    int path_position = 0;
    std::string search_name;

    // Run limits for scripted runs; 0 is no limit.
    uint64_t max_steps = 0;
    uint64_t steps_run = 0;
    uint64_t next_limit_check = 0; // the step count at which the limits are looked at again

    int line_count() const { return static_cast<int>(line_store.size()); }
    // Any line past the end reads as empty text.
    const std::string& stored_line(int number) const;
};

// Closes every file as the run ends; a failure to close one is let go.
void close_files_on_the_way_out(Interpreter& state);
// Closes every file and ends the run with that status; no message.
[[noreturn]] void end_run(Interpreter& state, RunStatus status);

} // namespace tovek
