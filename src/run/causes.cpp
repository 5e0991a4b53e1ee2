#include "run/causes.hpp"

#include "language/calls.hpp"
#include "language/failure_words.hpp"
#include "language/file_search.hpp"
#include "language/variables.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "run/dispatch.hpp"
#include "run/loader.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace tovek {

namespace {

bool loading(const Interpreter& state) {
    return state.current_line == 0;
}

// Whether the program a call or a return asks for has not opened: none of its lines is in.
// The line that asked for it is still `line_text`.
bool program_unopened(const Interpreter& state) {
    return state.line_store.empty() && (!state.line_origins || state.line_origins->files.empty());
}

bool returning(const Interpreter& state) {
    return &command_of(state.line_text) == &sto_command;
}

// The line that was running, as the lesson holds it; empty while a program loads.
std::string running_line(const Interpreter& state) {
    return loading(state) ? std::string() : state.stored_line(state.current_line);
}

// The line the loader was reading, as the loader takes it (without the blanks and tabs before
// it and the blanks after it); empty before the program has opened.
std::string loaded_line(const Interpreter& state) {
    const LineOrigins* origins = state.line_origins;
    if (!origins || origins->files.empty()) {
        return "";
    }
    std::string line = origins->reading_text;
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, line.find_first_not_of(" \t"));
    return line;
}

// The line a failure is explained by: the running line, or the loader's.
std::string line_in_hand(const Interpreter& state) {
    return loading(state) ? loaded_line(state) : running_line(state);
}

// A missing file that no running line's command names: the program a call or a return asks
// for, or a copied file as the lesson loads.
std::string file_not_found(const Interpreter& state) {
    if (program_unopened(state)) {
        if (returning(state)) {
            return missing_file_words(state, "program to return to", {"", state.program_name, 0});
        }
        return missing_file_words(state, "called program",
                                  {written_name(state.line_text, ' '), state.program_name, 7});
    }
    if (loading(state)) {
        return missing_file_words(state, "copied file",
                                  {written_name(loaded_line(state), ' '), state.search_name, 7});
    }
    return "a file was not found; " + names_tried_in_words(state);
}

// Whether substitution would meet a "<" with no ">" after it on the line.
bool reference_left_open(const Interpreter& state) {
    const std::string line = line_in_hand(state);
    for (std::optional<ReferenceAt> reference;
         (reference = next_reference(line, reference ? reference->closing + 1 : 0));) {
        if (reference->closing == std::string::npos) {
            return true;
        }
    }
    return false;
}

// The causes of failures as the lesson loads, by the line the loader was reading.
std::string loading_cause(const Interpreter& state, int error) {
    const std::string line = loaded_line(state);
    switch (error) {
    case error::illegal_function_call:
        if (defines_drill(line)) {
            return "a .define line with no drill name after it, as the lesson loads";
        }
        if (copies_file(line)) {
            return "a .copy line with no file name after it, as the lesson loads";
        }
        return "";
    case error::overflow:
        return "the lesson has more lines than can be numbered";
    case error::input_past_end:
        return "the file is empty: it holds no line at all";
    default:
        return "";
    }
}

// What a failure's number means when neither the line's command nor the load says more.
std::string general_cause(const Interpreter& state, int error) {
    switch (error) {
    case error::file_not_found:
        return file_not_found(state);
    case error::illegal_function_call:
        return "a value out of range (a count, a position, a colour or a mode)";
    case error::overflow:
        return "a number that does not fit in -32768 to 32767";
    case error::input_past_end:
        return "a file was read past its end";
    case error::bad_file_name:
        return "the file's name is empty";
    case error::too_many_files:
        return "too many files open: each level of .copy keeps one open (does a file copy "
               "itself?)";
    case error::access_denied:
        return "access denied";
    case error::path_not_found:
        return "a folder on the way to the file does not exist, or is a file";
    default:
        return "error " + std::to_string(error) + " of the PC's file and number services";
    }
}

// The first that has words: an unclosed reference on any line, then the running line's
// command (or the load's causes while the lesson loads), then the number's own meaning.
std::string cause_in_words(const Interpreter& state, int error) {
    if (error == error::illegal_function_call && reference_left_open(state)) {
        return "a \"<\" with no \">\" after it: the variable's name is not closed";
    }
    const Command& command = command_of(running_line(state));
    std::string words = loading(state)  ? loading_cause(state, error)
                        : command.cause ? command.cause(state, error)
                                        : "";
    return words.empty() ? general_cause(state, error) : words;
}

} // namespace

std::string place_in_words(const Interpreter& state) {
    if (program_unopened(state)) {
        // The line that asked for the program says where.
        std::string asked =
            (returning(state) ? "returning to " : "calling ") + quoted(state.program_name);
        return state.asking_place.empty() ? asked : state.asking_place + ": " + asked;
    }
    if (!loading(state)) {
        return place_of_line(state, state.current_line);
    }
    const LineOrigins* origins = state.line_origins;
    if (!origins) {
        return state.program_file + ", as the lesson loads";
    }
    const LineOrigins::Place& place = origins->reading;
    return origins->files[place.file] + ", line " + std::to_string(place.line) +
           ", as the lesson loads";
}

std::string failure_diagnostic(const Interpreter& state, int error, const std::string& host_words) {
    // Before the program opens, the line that asked for it; as it loads, the loader's line.
    std::string line = program_unopened(state)                ? state.line_text
                       : loading(state) && state.line_origins ? state.line_origins->reading_text
                                                              : running_line(state);
    std::string words = place_in_words(state) + ": ";
    if (!line.empty()) {
        words += "\"" + line + "\": ";
    }
    words += "error " + std::to_string(error) + ", " + cause_in_words(state, error);
    if (!host_words.empty() && error != error::file_not_found) {
        words += " (" + host_words + ")";
    }
    return words;
}

std::string message_diagnostic(const Interpreter& state) {
    const std::string line = running_line(state);
    std::string words = place_in_words(state) + ": \"" + line + "\": ";
    const Command& command = command_of(line);
    std::string cause = command.cause ? command.cause(state, language_message) : "";
    return words + (cause.empty() ? "the lesson ended with a message of its language" : cause);
}

} // namespace tovek
