#include "frontends/headless/headless_host.hpp"

namespace tovek {

void HeadlessHost::run_begins(const Screen&) {
    if (draws_) {
        glyphs(); // a console font that is missing is said before the lesson starts
    }
}

void HeadlessHost::run_over(RunResult& result) {
    if (!transcript_.flush_at_end() && result.status == RunStatus::lesson_ended) {
        result.status = RunStatus::lesson_error; // the reader went before the lesson's end
    }
}

} // namespace tovek
