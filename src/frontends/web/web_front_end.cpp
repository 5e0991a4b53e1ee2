#include "frontends/web/web_front_end.hpp"

#include "frontends/web/rgba_pixels.hpp"
#include "frontends/web/web_keys.hpp"
#include "machine/dos_file_store.hpp"
#include "run/session.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

namespace tovek {

namespace {
// Where the page puts the lesson's files; the run's current folder, as a lesson's own folder
// is natively.
constexpr const char* lesson_folder = "/lesson";

// Each thing said is a line of its own, as the command line says it.
void say_on_standard_error(const std::string& message) {
    std::size_t at = 0;
    while (at < message.size()) {
        std::size_t end = message.find('\n', at);
        end = end == std::string::npos ? message.size() : end;
        std::fprintf(stderr, "tovek: %.*s\n", static_cast<int>(end - at), message.data() + at);
        at = end + 1;
    }
}
} // namespace

int WebFrontEnd::run(std::string_view program) {
    if (running_) {
        say_on_standard_error("a lesson is running already");
        return static_cast<int>(RunStatus::no_interface);
    }
    running_ = true;
    generations_before_ = display_generation() + 1;
    host_.forget_stop();
    std::error_code failed;
    std::filesystem::create_directories(lesson_folder, failed);
    std::filesystem::current_path(lesson_folder, failed);
    SessionOptions options;
    options.machine.command_tail = program;
    DosFileStore files;
    RunResult result = run_session(host_, files, options);
    say_on_standard_error(result.message);
    running_ = false;
    return static_cast<int>(result.status);
}

bool WebFrontEnd::press(std::string_view key, int modifiers) {
    WebKeyPress press = web_key_press(key, modifiers);
    switch (press.does) {
    case WebKeyPress::Does::gives_key:
        host_.give_key(press.key);
        return true;
    case WebKeyPress::Does::interrupts:
        host_.ask_to_stop();
        return true;
    case WebKeyPress::Does::nothing:
        break;
    }
    return false;
}

const std::vector<uint8_t>& WebFrontEnd::picture(BlinkPhase phase) {
    Picture rgb = render_display(host_.display(), phase);
    picture_width_ = rgb.width;
    picture_height_ = rgb.height;
    rgba_pixels(rgb, picture_);
    return picture_;
}

// Looked for again only when the display has changed, as a scan of every cell.
bool WebFrontEnd::blinks() {
    if (blinks_checked_at_ != display_generation()) {
        blinks_ = display_blinks(host_.display());
        blinks_checked_at_ = display_generation();
    }
    return blinks_;
}

} // namespace tovek
