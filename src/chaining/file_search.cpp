/*
 * Builds the next file name to try after a failed open, walking the semicolon-separated search
 * path one entry per call. The place reached is kept in state.path_position between calls, so the
 * caller can retry and come back until the path runs out. A lesson program first gains its
 * extension and sets search_name here; the other files use the search_name already in the state.
 */
#include "chaining/file_search.hpp"

#include "console/failure.hpp"
#include "console/text.hpp"

namespace tovek {

std::optional<std::string> next_path_candidate(Interpreter& state) {
    std::string path = state.search_path;
    if (path.empty() || path.back() != ';') {
        path += ';';
    }
    // Columns count from 1. For "C:\A;D:\B" the first two calls find separators at 5 and 10 and
    // cut out columns 1..4 and 6..9; the third finds none and puts the position back to 0.
    int start = state.path_position + 1;
    if (state.path_position == 0) {
        state.path_position = 1; // the first separator is looked for from column 2
    }
    std::size_t separator = path.find(';', static_cast<std::size_t>(state.path_position));
    state.path_position = separator == std::string::npos ? 0 : static_cast<int>(separator) + 1;
    // This test must precede the cut: with no separator left, the length below would be negative.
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
bool ends_with_lesson_extension(const std::string& name) {
    std::string extension = right_chars(name, 4);
    return extension == ".TVK" || extension == ".tvk";
}

void recover_named_file_open(Interpreter& state, int error, std::string& file_name) {
    if (error != error::file_not_found) {
        throw Failure(error);
    }
    std::optional<std::string> candidate = next_path_candidate(state);
    if (!candidate) {
        throw Failure(error);
    }
    file_name = *candidate;
}
} // namespace

ProgramRecovery recover_program_open(Interpreter& state, int error) {
    if (!ends_with_lesson_extension(state.program_file)) {
        state.program_file += ".TVK";
        return ProgramRecovery::retry;
    }
    if (error != error::file_not_found) {
        throw Failure(error);
    }
    // A program_name without the extension gives a candidate that is tried bare, then with .TVK
    // added above, before the search moves on.
    state.search_name = state.program_name;
    std::optional<std::string> candidate = next_path_candidate(state);
    if (candidate) {
        state.program_file = *candidate;
        return ProgramRecovery::retry;
    }
    // Inside a call the failure is final; only the outermost program is asked for again.
    if (state.call_depth > 0) {
        throw Failure(error);
    }
    state.machine.screen.print_text("File not found. Try again.");
    state.machine.screen.print_line_end();
    return ProgramRecovery::prompt_again;
}

void recover_copy_open(Interpreter& state, int error, std::string& file_name) {
    recover_named_file_open(state, error, file_name);
}

void recover_screen_open(Interpreter& state, int error, std::string& file_name) {
    recover_named_file_open(state, error, file_name);
}

void recover_text_open(Interpreter& state, int error, std::string& file_name) {
    recover_named_file_open(state, error, file_name);
}

} // namespace tovek
