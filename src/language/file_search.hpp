#pragma once

#include "language/command.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// The next directory of the search path with `search_name` behind it; nothing when the
// path is used up (and the next search starts again at its first entry).
std::optional<std::string> next_path_candidate(Interpreter& state);

// What a file a lesson names holds: text, read in the run's encoding, or bytes to be taken as
// they are stored (a screen image).
enum class FileContent { text, bytes };

// Opens a copied file, a screen image or a text file on `channel` for reading; a name that is
// not found is tried in each directory of the search path in turn, from its first, and
// `file_name` is left at the name that opened. A failure that no search can mend goes on to the
// fatal error report.
void open_along_path(Interpreter& state, int channel, std::string& file_name,
                     FileContent content = FileContent::text);

// Opens the lesson program, `program_file`, on channel 1: with the default extension added,
// then along the search path; a top-level program that is found nowhere is asked for again.
void open_program(Interpreter& state);

// The program prompt of the sign-on, also shown again when a program is not found.
void ask_for_program(Interpreter& state);

// A name as the lesson or the student wrote it, in quotes, for the words beside the screen.
std::string quoted(std::string_view name);
// "tried A (host path), B (host path)": the names the present search opened in vain.
std::string names_tried_in_words(const Interpreter& state);

// What a check says of a file the line names (a `kind` of file) that is not found along the
// search path; a name made from variables is known only as the line runs.
void check_file_named(LineCheck& check, const std::string& name, std::string_view kind);

} // namespace tovek
