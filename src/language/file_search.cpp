#include "language/file_search.hpp"

#include "machine/failure.hpp"
#include "machine/text.hpp"

#include <algorithm>

namespace tovek {

// `path_position` holds the 1-based column of the last separator used, 0 before a search. For
// "A;B" the path becomes "A;B;": the first call takes column 1 and leaves 2, the second takes
// column 3 and leaves 4, the third finds no separator, resets to 0 and returns nothing. An empty
// path gives nothing at once.
std::optional<std::string> next_path_candidate(Interpreter& state) {
    std::string path = state.search_path;
    if (path.empty() || path.back() != ';') {
        path += ';';
    }
    int start = state.path_position + 1;
    if (state.path_position == 0) {
        state.path_position = 1; // the first separator is looked for from column 2
    }
    std::size_t separator = path.find(';', static_cast<std::size_t>(state.path_position));
    state.path_position = separator == std::string::npos ? 0 : static_cast<int>(separator) + 1;
    if (static_cast<int>(path.size()) <= start) {
        return std::nullopt;
    }
    std::string entry = mid_chars(path, start, state.path_position - start);
    if (!entry.empty() && entry.back() == '\\') {
        return entry + state.search_name;
    }
    return entry + "\\" + state.search_name;
}

namespace {
// What is done after a failed open: the next name to try is put in `file_name`, or the failure
// is thrown on.
using Recovery = void (*)(Interpreter& state, const Failure& failure, std::string& file_name);

void open_recovering(Interpreter& state, int channel, std::string& file_name, Recovery recover,
                     FileContent content) {
    Channels& channels = state.machine.channels;
    for (;;) {
        try {
            if (content == FileContent::text) {
                channels.open_text_file(channel, file_name, state.machine.text_encoding());
            } else {
                channels.open_file(channel, file_name, OpenMode::input);
            }
            return;
        } catch (const Failure& failure) {
            const std::string host_words = failure.host_words();
            // A folder that is none is named once, whatever names were looked for in it.
            const std::string tried = failure.not_a_folder() ? host_words + " (not a folder)"
                                      : host_words.empty()   ? file_name
                                                             : file_name + " (" + host_words + ")";
            auto& names = state.names_tried;
            if (std::find(names.begin(), names.end(), tried) == names.end()) {
                names.push_back(tried);
            }
            recover(state, failure, file_name);
        }
    }
}

// The search has begun once the name as written was tried: `next_path_candidate` has moved on.
bool searching_the_path(const Interpreter& state) {
    return state.path_position != 0;
}

// A name not found goes on to the next entry of the search path. So does an entry that is no
// folder (a file stands there), which is passed over; the name as written keeps its own error.
bool search_goes_on(const Interpreter& state, const Failure& failure) {
    return failure.number() == error::file_not_found ||
           (failure.not_a_folder() && searching_the_path(state));
}

void try_next_directory(Interpreter& state, const Failure& failure, std::string& file_name) {
    if (!search_goes_on(state, failure)) {
        throw Failure(failure.number());
    }
    std::optional<std::string> candidate = next_path_candidate(state);
    if (!candidate) {
        throw Failure(error::file_not_found);
    }
    file_name = *candidate;
}

bool ends_with_lesson_extension(const std::string& name) {
    std::string extension = right_chars(name, 4);
    return extension == ".TVK" || extension == ".tvk";
}

// Within a call a program found nowhere ends the run; at the top the student is asked again.
void recover_program(Interpreter& state, const Failure& failure, std::string& file_name) {
    if (!ends_with_lesson_extension(file_name)) {
        file_name += ".TVK";
        return;
    }
    if (!search_goes_on(state, failure)) {
        throw Failure(failure.number());
    }
    state.search_name = state.program_name;
    if (std::optional<std::string> candidate = next_path_candidate(state)) {
        file_name = *candidate;
        return;
    }
    if (state.call_depth > 0) {
        throw Failure(error::file_not_found);
    }
    state.diagnostics.push_back("the lesson program " + quoted(state.program_name) +
                                " was not found; " + names_tried_in_words(state));
    state.machine.screen.print_text("File not found. Try again.");
    state.machine.screen.print_line_end();
    try {
        ask_for_program(state);
    } catch (const RunEnded& end) {
        // Answers that run out here are a missing lesson, not a lesson that was short of them.
        if (end.status() != RunStatus::input_ended) {
            throw;
        }
        throw RunEnded(RunStatus::lesson_error,
                       "keyboard input ended at the program prompt that followed");
    }
}
} // namespace

std::string quoted(std::string_view name) {
    return "'" + std::string(name) + "'";
}

std::string names_tried_in_words(const Interpreter& state) {
    std::string words = "tried";
    for (std::size_t i = 0; i < state.names_tried.size(); ++i) {
        words += (i == 0 ? " " : ", ") + state.names_tried[i];
    }
    return state.names_tried.empty() ? "nothing was opened" : words;
}

void open_along_path(Interpreter& state, int channel, std::string& file_name, FileContent content) {
    // An earlier search that succeeded partway leaves its position behind; without this reset the
    // first directories would be passed over.
    state.path_position = 0;
    state.search_name = file_name;
    state.names_tried.clear();
    open_recovering(state, channel, file_name, try_next_directory, content);
}

// `path_position` is not reset here; the prompt and the program change of a call or return set it
// to 0 beforehand.
void open_program(Interpreter& state) {
    state.names_tried.clear();
    open_recovering(state, 1, state.program_file, recover_program, FileContent::text);
}

void ask_for_program(Interpreter& state) {
    state.program_file = state.machine.keyboard.prompt_field("ENTER PROGRAM TO BE RUN ");
    state.program_name = state.program_file;
    state.path_position = 0;
    state.names_tried.clear();
}

void check_file_named(LineCheck& check, const std::string& name, std::string_view kind) {
    if (name.find('<') != std::string::npos || check.file_found(name)) {
        return;
    }
    check.say(Severity::error, "file-not-found",
              "the " + std::string(kind) + " '" + name + "' is not found along the search path");
}

} // namespace tovek
