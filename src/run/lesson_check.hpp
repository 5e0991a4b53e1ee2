#pragma once

#include "machine/file_store.hpp"
#include "machine/machine.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace tovek {

enum class Severity { warning, error };

// One thing a lesson check found: where it is (the file and line that hold it; column 0 when
// not known), how bad, a short code for editors and the words for the teacher.
struct Finding {
    std::string file;
    int line = 0;
    int column = 0;
    Severity severity = Severity::error;
    std::string code;
    std::string message;
};

// Loads each program as a run would, on `files` with the machine's PATH, and every program
// its ".cal" lines name (each once), and says what would fail or surprise as it runs. No line
// runs; no key is asked for. Files are named in the findings as the run opened them, with
// `shown_folder` before them when it is given.
std::vector<Finding> check_lessons(FileStore& files, const MachineSettings& settings,
                                   const std::vector<std::string>& programs,
                                   const std::string& shown_folder = "");

// "FILE:LINE: error: MESSAGE", or with the column after the line when known.
std::string finding_line(const Finding& finding);
// One JSON object on one line: file, line, column (when known), severity, code, message.
std::string finding_json(const Finding& finding);

struct CheckOptions {
    bool strict = false; // warnings count as errors for the exit status
    bool json = false;
};

// `tovek --check`: the programs checked together (a called program knows its callers'
// variables) on the host's files, found from the current folder as a run started here finds
// them; the findings written to `out`. The exit status: 0 clean (or warnings only), 1 for an error
// (or, strict, any finding).
int run_lesson_check(const std::vector<std::string>& programs, const CheckOptions& options,
                     const MachineSettings& settings, std::ostream& out);

} // namespace tovek
