#pragma once

#include "state/interpreter.hpp"

#include <string>
#include <string_view>

namespace tovek {

// Helpers of the words said beside the screen when a line fails, for its author.

// The words after the first `after` of a line, as the author typed them.
std::string written_name(std::string_view line, char after);

// A name a line gives a file: as the author wrote it and as the command reads it, from
// `column` on.
struct NameOnLine {
    std::string written;
    std::string read;
    int column;
};

// "the text file 'X' was not found", and when the line's columns read another name than the
// one written, both; then the names tried.
std::string missing_file_words(const Interpreter& state, std::string_view kind,
                               const NameOnLine& name);

// A stored line by its number in the file that holds it, and that file's name when it is not
// the running line's.
std::string line_in_words(const Interpreter& state, int number);

} // namespace tovek
