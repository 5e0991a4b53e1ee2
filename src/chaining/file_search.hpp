#pragma once

#include "core/interpreter_state.hpp"

#include <optional>
#include <string>

namespace tovek {

// The next directory of the search path with `search_name` behind it; nothing when the
// path is used up (and the next search starts again at its first entry).
std::optional<std::string> next_path_candidate(Interpreter& state);

// What `load_program` does after a failed open of the lesson program.
enum class ProgramRecovery { retry, prompt_again };

// Puts the next name to try into `program_file`, or asks for the program again; a failure
// that no search can mend is thrown on to the fatal error report.
ProgramRecovery recover_program_open(Interpreter& state, int error);

// Copied files, screen images and text files: one rule. Puts the next candidate into
// `file_name` for a retry, or throws the failure on to the fatal error report.
void recover_copy_open(Interpreter& state, int error, std::string& file_name);
void recover_screen_open(Interpreter& state, int error, std::string& file_name);
void recover_text_open(Interpreter& state, int error, std::string& file_name);

} // namespace tovek
