/*
 * Builds the wording that explains a failed line to the lesson's author: which file name was read
 * and tried, and where a stored line came from. The functions only read the interpreter's state,
 * so they must be called while it still describes the failure.
 */
#include "language/failure_words.hpp"

#include "language/file_search.hpp"

namespace tovek {

std::string written_name(std::string_view line, char after) {
    std::size_t start = line.find(after);
    if (start == std::string_view::npos) {
        return "";
    }
    std::size_t first = line.find_first_not_of(' ', start + 1);
    return first == std::string_view::npos ? "" : std::string(line.substr(first));
}

std::string missing_file_words(const Interpreter& state, std::string_view kind,
                               const NameOnLine& name) {
    std::string words = "the " + std::string(kind) + " " + quoted(name.read) + " was not found";
    if (!name.written.empty() && name.written != name.read) {
        words += " (the line names " + quoted(name.written) +
                 ", but the name is read from column " + std::to_string(name.column) +
                 " on: " + quoted(name.read) + "; is a blank too few or too many?)";
    }
    // The names come from `names_tried`, which the next search clears.
    return words + "; " + names_tried_in_words(state);
}

std::string line_in_words(const Interpreter& state, int number) {
    const LineOrigins* origins = state.line_origins;
    auto known = [&](int line) {
        return origins && line >= 1 && line <= static_cast<int>(origins->lines.size());
    };
    // Both numbers index `lines` below, so either one out of range, or no origins at all, falls
    // back to the stored number.
    if (!known(number) || !known(state.current_line)) {
        return std::to_string(number);
    }
    const LineOrigins::Place& place = origins->lines[number - 1];
    std::string words = std::to_string(place.line);
    if (place.file != origins->lines[state.current_line - 1].file) {
        words += " of " + origins->files[place.file];
    }
    return words;
}

} // namespace tovek
