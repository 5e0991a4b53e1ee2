#include "frontends/window/window_front_end.hpp"

#include "frontends/native/signals.hpp"
#include "frontends/window/window_display.hpp"
#include "frontends/window/window_host.hpp"

#include <SDL.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <string>
#include <thread>

namespace tovek {

namespace {
bool is_set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// A desktop's display and nothing else: without one SDL would go on to drivers that draw on
// no desktop (the console's own, or nowhere at all). Wayland is tried only where
// WAYLAND_DISPLAY names one, since looking for one that is not there has its library complain
// on standard error, where the one line saying there is no display must stand alone. The
// student may still choose with SDL_VIDEODRIVER.
void choose_desktop_drivers() {
    const char* drivers = is_set("WAYLAND_DISPLAY") ? "x11,wayland" : "x11";
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers, SDL_HINT_DEFAULT);
}

void set_hints() {
    choose_desktop_drivers();
    // Stop signals are the run's own (they end it as interrupted, files closed).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Enlarged pixels stay square blocks of one colour.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // SDL's own drawing goes straight to the window's shared memory, not through OpenGL.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A lesson is no game: the desktop may still blank its screen and compose its windows.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
}

// SDL hands the window's title to an X desktop in the characters of the locale, and drops a
// title it cannot put in them, so the title's dash needs a UTF-8 one: the student's own where
// it is, C.UTF-8 otherwise. Only LC_CTYPE is changed, which the run itself does not read (its
// characters are the PC's bytes), and only for the run.
class Utf8Characters {
  public:
    Utf8Characters() {
        const char* before = std::setlocale(LC_CTYPE, nullptr);
        before_ = before ? before : "C";
        if (!std::setlocale(LC_CTYPE, "") || std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
            if (!std::setlocale(LC_CTYPE, "C.UTF-8")) {
                std::setlocale(LC_CTYPE, before_.c_str());
            }
        }
    }
    ~Utf8Characters() { std::setlocale(LC_CTYPE, before_.c_str()); }
    Utf8Characters(const Utf8Characters&) = delete;
    Utf8Characters& operator=(const Utf8Characters&) = delete;

  private:
    std::string before_;
};

// SDL is set up for the run and given back on every way out. A display that is named can
// refuse a connection now and then while it is busy (seen with an X server just started): it
// is asked a few times, a tenth of a second apart, before the run gives up on it.
struct SdlVideo {
    SdlVideo() {
        int tries = is_set("DISPLAY") || is_set("WAYLAND_DISPLAY") ? 5 : 1;
        while (!(started = SDL_Init(SDL_INIT_VIDEO) == 0) && --tries > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ~SdlVideo() {
        if (started) {
            SDL_Quit();
        }
    }
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;
    bool started = false;
};

RunResult no_display(std::string reason) {
    if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY")) {
        reason += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    return {RunStatus::no_interface, "no display: " + reason};
}
} // namespace

RunResult run_window(const CoreTable& core, DosFileStore& files, const FrontEndOptions& options) {
    const volatile std::sig_atomic_t* stop_requested = catch_stop_signals();
    ignore_broken_pipes();
    set_hints();
    Utf8Characters characters;
    SdlVideo video;
    if (!video.started) {
        return no_display(SDL_GetError());
    }
    std::string problem;
    std::unique_ptr<WindowDisplay> display = WindowDisplay::open(core, problem);
    if (!display) {
        return no_display(problem);
    }
    core.stop_file_waits(files, {stop_requested, stop_signal_set()}); // the module's own handlers
    WindowHost host(core, *display, stop_requested);
    return core.run_session(host, files, options.session);
}

} // namespace tovek
