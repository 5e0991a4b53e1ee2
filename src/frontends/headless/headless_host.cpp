#include "frontends/headless/headless_host.hpp"

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tovek {

void HeadlessHost::run_begins(const Screen&) {
    if (draws_) {
        glyphs(); // a console font that is missing is said before the lesson starts
    }
}

namespace {
// Whether standard output and standard error are one file, a terminal or a pipe both go to.
bool output_and_errors_meet() {
    struct stat out {};
    struct stat err {};
    return ::fstat(STDOUT_FILENO, &out) == 0 && ::fstat(STDERR_FILENO, &err) == 0 &&
           out.st_dev == err.st_dev && out.st_ino == err.st_ino;
}
} // namespace

void HeadlessHost::run_over(RunResult& result) {
    if (!transcript_.flush_at_end() && result.status == RunStatus::lesson_ended) {
        result.status = RunStatus::lesson_error; // the reader went before the lesson's end
    }
    // Words said after the run start a line of their own, not the end of the last prompt.
    if (!result.message.empty() && transcript_.ends_inside_a_row() && output_and_errors_meet()) {
        std::fputc('\n', stderr);
    }
}

} // namespace tovek
