#include "language/file_search.hpp"

#include "machine/failure.hpp"
#include "machine/text.hpp"

namespace tovek {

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
using Recovery = void (*)(Interpreter& state, int error, std::string& file_name);

void open_recovering(Interpreter& state, int channel, std::string& file_name, Recovery recover) {
    for (;;) {
        try {
            state.machine.channels.open_file(channel, file_name, OpenMode::input);
            return;
        } catch (const Failure& failure) {
            recover(state, failure.number(), file_name);
        }
    }
}

void try_next_directory(Interpreter& state, int error, std::string& file_name) {
    if (error != error::file_not_found) {
        throw Failure(error);
    }
    std::optional<std::string> candidate = next_path_candidate(state);
    if (!candidate) {
        throw Failure(error);
    }
    file_name = *candidate;
}

bool ends_with_lesson_extension(const std::string& name) {
    std::string extension = right_chars(name, 4);
    return extension == ".TVK" || extension == ".tvk";
}

// Within a call a program found nowhere ends the run; at the top the student is asked again.
void recover_program(Interpreter& state, int error, std::string& file_name) {
    if (!ends_with_lesson_extension(file_name)) {
        file_name += ".TVK";
        return;
    }
    if (error != error::file_not_found) {
        throw Failure(error);
    }
    state.search_name = state.program_name;
    if (std::optional<std::string> candidate = next_path_candidate(state)) {
        file_name = *candidate;
        return;
    }
    if (state.call_depth > 0) {
        throw Failure(error);
    }
    state.machine.screen.print_text("File not found. Try again.");
    state.machine.screen.print_line_end();
    ask_for_program(state);
}
} // namespace

void open_along_path(Interpreter& state, int channel, std::string& file_name) {
    state.path_position = 0;
    state.search_name = file_name;
    open_recovering(state, channel, file_name, try_next_directory);
}

void open_program(Interpreter& state) {
    open_recovering(state, 1, state.program_file, recover_program);
}

void ask_for_program(Interpreter& state) {
    state.program_file = state.machine.keyboard.prompt_field("ENTER PROGRAM TO BE RUN ");
    state.program_name = state.program_file;
    state.path_position = 0;
}

} // namespace tovek
