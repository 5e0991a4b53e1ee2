#pragma once

#include "process/child_run.hpp"

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace tovek::bench {

// A program on a terminal of 25 rows of 80 columns, as a student would run it: keys are typed
// into it and every byte it writes to the terminal is read back. The terminal answers the
// device attributes query at once, without graphics (`ESC [ ? 62 ; 22 c`), so the screens are
// those a terminal that answers sees.
class TerminalSession {
  public:
    explicit TerminalSession(const std::vector<std::string>& arguments);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    void type(std::string_view keys);
    // What is written until nothing more comes for `quiet`, or `longest` has passed.
    std::string read_until_quiet(std::chrono::milliseconds quiet,
                                 std::chrono::milliseconds longest);
    // The program ends on its own within `grace` or is asked to stop; its cost, start to end.
    ChildCost finish(std::chrono::milliseconds grace);

  private:
    // False when nothing came within `wait` or the terminal closed.
    bool read_some(std::chrono::milliseconds wait, std::string& into);
    void answer_queries(std::string_view written);

    int terminal_ = -1;
    pid_t pid_ = -1;
    std::chrono::steady_clock::time_point started_;
    std::string written_tail_; // the last bytes read: a query cut in two begins there
};

} // namespace tovek::bench
