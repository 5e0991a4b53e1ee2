#include "language/calls.hpp"

#include "machine/failure.hpp"
#include "machine/file_store.hpp"
#include "machine/text.hpp"

#include <algorithm>
#include <initializer_list>

namespace tovek {

namespace {
constexpr int stack_channel = 1;
constexpr int deepest_call = 10;
constexpr int reserved_numbers = 4;

// A text field runs to the next double quote, so a name may hold none: a label or drill name
// keeps its place with a single quote instead. The tables are rebuilt from the program file at
// the return, so nothing is lost.
std::string quotable(std::string name) {
    std::replace(name.begin(), name.end(), '"', '\'');
    return name;
}

void write_numbers(Channels& channels, std::initializer_list<int> numbers) {
    bool first = true;
    for (int number : numbers) {
        if (!first) {
            channels.write_separator(stack_channel);
        }
        channels.write_number(stack_channel, number);
        first = false;
    }
    channels.write_line_end(stack_channel);
}

void write_entries(Channels& channels, const std::vector<TableEntry>& table) {
    for (const TableEntry& entry : table) {
        channels.write_number(stack_channel, entry.line);
        channels.write_separator(stack_channel);
        channels.write_quoted(stack_channel, quotable(entry.name));
        channels.write_line_end(stack_channel);
    }
}

// The saved labels and drills are passed over: the reload of the caller's file registers the
// same entries again.
void skip_entries(Channels& channels, int count) {
    for (int entry = 0; entry < count; ++entry) {
        channels.read_field_number(stack_channel);
        channels.read_field_text(stack_channel);
    }
}

// Refused before anything is written, so the call stack files already on disk stay whole.
void check_call_can_be_saved(const Interpreter& state) {
    // An eleventh level would take the first level's file name and overwrite its state.
    if (state.call_depth == deepest_call) {
        throw Failure(error::too_many_files);
    }
    // A program name with a double quote could not be read back from its text field.
    if (state.program_file.find('"') != std::string::npos ||
        called_program_name(state.line_text).value_or("").find('"') != std::string::npos) {
        throw Failure(error::bad_file_name);
    }
}

// The called program starts with no drill running; the caller's drill waits for the return.
void suspend_drill(Interpreter& state) {
    state.suspended_drills.push_back({state.drill_running, state.drill_return_line});
    state.drill_running = 0;
    state.drill_return_line = 0;
}

void resume_drill(Interpreter& state) {
    state.drill_running = state.suspended_drills.back().drill_running;
    state.drill_return_line = state.suspended_drills.back().drill_return_line;
    state.suspended_drills.pop_back();
}

void write_caller_state(Interpreter& state) {
    Channels& channels = state.machine.channels;
    channels.write_quoted(stack_channel, state.program_file);
    channels.write_line_end(stack_channel);
    write_numbers(channels, {state.current_line, state.if_depth, state.record_sheet_flag,
                             state.fold_answers, static_cast<int>(state.label_table.size())});
    write_numbers(channels, {static_cast<int>(state.drill_table.size()), state.file_channel});
    write_entries(channels, state.label_table);
    write_entries(channels, state.drill_table);
    for (int16_t taken : state.if_taken) {
        write_numbers(channels, {taken});
    }
    write_numbers(channels, {0, 0, 0, 0});
    channels.close_file(stack_channel);
}

// What is left of a call stack file that could not be written or put in place goes; a failure
// to clean up must not hide the failure that stopped the call.
void discard_unfinished(Channels& channels, const std::string& file_name) {
    try {
        channels.close_file(stack_channel);
    } catch (const Failure&) {
    }
    try {
        if (!file_name.empty()) {
            channels.delete_file(file_name);
        }
    } catch (const Failure&) {
    }
}

// Two runs in one folder would each read the other's state at their returns: the second is
// stopped at its call, and told how the two can be kept apart.
std::string in_use_message(const std::string& file_name) {
    return "another run in this folder is using " + file_name +
           "; give each run a folder of its own for call stack files with --state-dir=DIR or "
           "TOVEK_STATE_DIR";
}

// Said when the call stack file's name no longer leads to the file this run wrote: someone
// else's file there is neither read nor removed; or when the file was written over in place:
// what this run wrote is read all the same.
std::string held_file_message(HeldFile found, const std::string& file_name) {
    if (found == HeldFile::changed) {
        return "another run or user changed " + file_name +
               " during the call; this run went on in its own caller as it had written it";
    }
    return "another run or user replaced or removed " + file_name +
           " during the call; this run went on in its own caller and left that file as it is";
}

// Every load starts from an empty line store and empty tables.
void forget_program(Interpreter& state) {
    state.path_position = 0;
    state.line_store.clear();
    state.label_table.clear();
    state.drill_table.clear();
}
} // namespace

std::optional<std::string> called_program_name(std::string_view line) {
    if (line.size() < 6) {
        return std::nullopt;
    }
    return std::string(line.substr(6));
}

std::string call_stack_file_name(int depth) {
    return "TOVEK" + std::string(1, std::to_string(depth).back()) + ".STK";
}

bool is_call_stack_file_name(std::string_view name) {
    return name.size() == call_stack_file_name(0).size() && name.starts_with("TOVEK") &&
           name[5] >= '0' && name[5] <= '9' && name.substr(6) == ".STK";
}

std::string call_stack_file_place(const Interpreter& state, int depth) {
    if (state.call_stack_folder.empty()) {
        return call_stack_file_name(depth);
    }
    return state.call_stack_folder + "/" + call_stack_file_name(depth);
}

// The called program is loaded by the run before its first line.
int execute_cal(Interpreter& state, const DecodedLine&, int) {
    state.asking_place = place_of_line(state, state.current_line);
    state.calling_places.push_back(state.asking_place);
    check_call_can_be_saved(state);
    save_caller_state(state);
    std::optional<std::string> called = called_program_name(state.line_text);
    if (!called) {
        throw Failure(error::illegal_function_call);
    }
    state.program_file = *called;
    state.program_name = state.program_file;
    suspend_drill(state);
    state.record_sheet_flag = 0;
    state.if_depth = 0;
    state.if_taken.fill(0);
    state.current_line = 0;
    state.file_channel = 1;
    forget_program(state);
    state.program_to_load = true;
    return state.current_line;
}

// Within a call the caller is restored and loaded again by the run, to go on after its ".cal"
// line; at the top the lesson is over.
int execute_sto(Interpreter& state, const DecodedLine&, int) {
    if (state.call_depth > 0) {
        state.asking_place = place_of_line(state, state.current_line);
        if (!state.calling_places.empty()) {
            state.calling_places.pop_back();
        }
        restore_caller_state(state);
        --state.call_depth;
        resume_drill(state);
        state.program_to_load = true;
        return state.current_line;
    }
    state.machine.channels.close_all_files();
    state.machine.screen.print_text("Thank-you for using TOVEK");
    state.machine.screen.print_line_end();
    end_run(state, RunStatus::lesson_ended);
}

// The state goes to a new file of its own first and takes the real name only once it is whole,
// so a full or failing disk never leaves a half-written call stack file for a return to read,
// and a link planted under a name of the folder is never written through. The file stays held
// by this run until its return has read it back.
void save_caller_state(Interpreter& state) {
    ++state.call_depth;
    const std::string file_name = call_stack_file_place(state, state.call_depth);
    Channels& channels = state.machine.channels;
    std::string being_written;
    try {
        being_written = channels.open_new_beside(stack_channel, file_name);
        write_caller_state(state);
        channels.close_file(stack_channel);
        channels.rename_file(being_written, file_name);
    } catch (const Failure& failure) {
        discard_unfinished(channels, being_written);
        if (failure.file_held()) {
            throw Failure(error::access_denied, in_use_message(file_name));
        }
        throw;
    } catch (...) {
        discard_unfinished(channels, being_written);
        throw;
    }
}

// The file read back is the one this run wrote and still holds, whatever is at its name now:
// a file put there by another user of the folder never decides where the run goes on.
void restore_caller_state(Interpreter& state) {
    Channels& channels = state.machine.channels;
    const std::string file_name = call_stack_file_place(state, state.call_depth);
    HeldFile found = HeldFile::as_written;
    channels.open_held_file(stack_channel, file_name, found);
    state.program_file = channels.read_field_text(stack_channel);
    state.current_line = channels.read_field_number(stack_channel);
    state.if_depth = channels.read_field_number(stack_channel);
    state.record_sheet_flag = channels.read_field_number(stack_channel);
    state.fold_answers = channels.read_field_number(stack_channel);
    const int label_count = channels.read_field_number(stack_channel);
    const int drill_count = channels.read_field_number(stack_channel);
    state.file_channel = channels.read_field_number(stack_channel);
    skip_entries(channels, label_count);
    skip_entries(channels, drill_count);
    for (int16_t& taken : state.if_taken) {
        taken = channels.read_field_number(stack_channel);
    }
    for (int reserved = 0; reserved < reserved_numbers; ++reserved) {
        channels.read_field_number(stack_channel);
    }
    // A damaged file must not open more blocks than there are flags to keep them in.
    if (state.if_depth < 0 || state.if_depth > deepest_block) {
        throw Failure(error::illegal_function_call);
    }
    channels.close_file(stack_channel);
    std::optional<std::string> left = channels.delete_held_file(file_name);
    if (found != HeldFile::as_written) {
        state.diagnostics.push_back(held_file_message(found, file_name));
    }
    if (left) {
        state.diagnostics.push_back(*left);
    }
    state.program_name = state.program_file;
    forget_program(state);
}

// The called program runs, then this one goes on after the call.
void cal_next_lines(const Interpreter&, const DecodedLine&, int number, Surroundings,
                    NextLines& next) {
    next.may_leave();
    next.may_run(number + 1);
}

void sto_next_lines(const Interpreter&, const DecodedLine&, int, Surroundings, NextLines& next) {
    next.may_leave();
}

// The called program's load registers its variables, for the lines after the call too.
void cal_changes(const Interpreter& state, const DecodedLine&, int number, KnownChanges& changes) {
    if (std::optional<std::string> called = called_program_name(state.stored_line(number))) {
        changes.calls(*called);
    }
}

void check_cal(LineCheck& check) {
    if (!called_program_name(check.text)) {
        check.say(Severity::error, "call-without-name",
                  "the '.call' line names no program from column 7: the run ends with error 5");
    }
}

std::string cal_cause(const Interpreter& state, int error) {
    switch (error) {
    case error::illegal_function_call:
        return "the .call line names no program: the name is read from column 7 on";
    case error::bad_file_name:
        if (state.program_file.find('"') != std::string::npos ||
            state.stored_line(state.current_line).find('"') != std::string::npos) {
            return "the program's name holds a \", which a call stack file cannot keep";
        }
        return "";
    case error::too_many_files:
        return "calls nested too deep: ten calls are open already";
    case error::access_denied:
        return "the folder of the call stack files is not writable";
    default:
        return "";
    }
}

std::string sto_cause(const Interpreter&, int error) {
    switch (error) {
    case error::illegal_function_call:
        return "the call stack file is damaged";
    case error::input_past_end:
        return "the call stack file ends too early";
    case error::access_denied:
        return "the call stack file cannot be read or removed";
    default:
        return "";
    }
}

} // namespace tovek
