#pragma once

#include "state/interpreter.hpp"

#include <string>

namespace tovek {

// Where the record sheet `name` is written: in the records folder when the run has one and the
// name has neither a drive nor an absolute path, else as the lesson names it. A lesson folder
// that cannot be written (a read-only stick or share) then still keeps the student's records.
std::string record_sheet_place(const Interpreter& state, const std::string& name);

// Where a `.textfile` of `name` is read from: the record sheet's place when it names the sheet
// that `.response` chose, so that a lesson shows the records it has marked.
std::string text_file_place(const Interpreter& state, const std::string& name);

// Said after a record sheet that cannot be written when the run has no records folder: how to
// give it one.
std::string records_folder_advice(const Interpreter& state);

} // namespace tovek
