/*
 * Writes the screen dump first and then the screenshot, both from the same screen. A
 * `std::runtime_error` from the screenshot is folded into the run's result instead of being passed
 * on.
 */
#include "frontends/run_outputs.hpp"

#include "frontends/png_file.hpp"
#include "frontends/render.hpp"
#include "frontends/screen_dump.hpp"

#include <fstream>
#include <stdexcept>

namespace tovek {

namespace {
void write_screenshot(const Screen& screen, const std::string& file, RunResult& result) {
    try {
        write_png(file, render_display(screen));
    } catch (const std::runtime_error& problem) {
        // What the run already reported comes first: an earlier message stays, and below a status
        // other than `lesson_ended` stays too.
        if (result.message.empty()) {
            result.message = problem.what();
        }
        if (result.status == RunStatus::lesson_ended) {
            result.status = RunStatus::lesson_error;
        }
    }
}
} // namespace

void write_run_outputs(const Screen& screen, const RunOptions& options, RunResult& result) {
    if (options.dump_screen_file) {
        std::ofstream(*options.dump_screen_file, std::ios::binary) << screen_dump(screen);
    }
    if (options.screenshot_file) {
        write_screenshot(screen, *options.screenshot_file, result);
    }
}

} // namespace tovek
