#pragma once

#include "language/command.hpp"
#include "machine/dos_file_store.hpp"
#include "machine/file_store.hpp"
#include "machine/machine.hpp"
#include "run/session_options.hpp"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace tovek {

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

// Loads each program as a run would, on `files` with the machine's PATH and the run's records
// folder (as a DOS name; empty: none), and every program its ".cal" lines name (each once), and
// says what would fail or surprise as it runs. No line runs; no key is asked for; nothing is
// written. Files are named in the findings by `host_name` of the name that
// opened them (the host path, for an editor to open), or as opened when it is not given.
using HostName = std::function<std::string(const std::string& opened_name)>;
std::vector<Finding> check_lessons(FileStore& files, const MachineSettings& settings,
                                   const std::vector<std::string>& programs,
                                   const std::string& records_folder = "",
                                   const HostName& host_name = {});

// "FILE:LINE: error: MESSAGE", or with the column after the line when known.
std::string finding_line(const Finding& finding);
// One JSON object on one line: file, line, column (when known), severity, code, message.
std::string finding_json(const Finding& finding);

struct CheckOptions {
    bool strict = false; // warnings count as errors for the exit status
    bool json = false;
};

// `tovek --check`: the programs checked together (a called program knows its callers'
// variables) on the host's files (with the drives a run would have mounted), found from the
// current folder as a run started here finds them, and along the search path from the
// programs' own folders, with the records folder that `run` would write the record sheets in;
// the findings written to `out`. The exit status:
// 0 clean (or warnings only), 1 for an error (or, strict, any finding).
int run_lesson_check(const std::vector<std::string>& programs, const CheckOptions& options,
                     const SessionOptions& run, DosFileStore& files, std::ostream& out);

} // namespace tovek
