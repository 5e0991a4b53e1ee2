#include "frontends/window/window_host.hpp"

#include "frontends/window/window_keys.hpp"
#include "frontends/window/window_timing.hpp"

#include <algorithm>
#include <climits>

namespace tovek {

namespace {
Uint32 event_type_of_our_own() {
    Uint32 type = SDL_RegisterEvents(1);
    return type == static_cast<Uint32>(-1) ? Uint32{SDL_USEREVENT} : type;
}
} // namespace

WindowHost::WindowHost(const CoreTable& core, WindowDisplay& display,
                       const volatile std::sig_atomic_t* stop_signal)
    : core_(core), display_(display), stop_signal_(stop_signal),
      stop_event_(event_type_of_our_own()), stop_signal_waker_(stop_event_), opened_(Clock::now()) {
    // Only keys and the window's own doings wake a wait: a mouse moved over the window is
    // dropped by SDL before it reaches the queue.
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL,
                        SDL_FINGERMOTION, SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_EventState(type, SDL_IGNORE);
    }
    SDL_StartTextInput();
}

// The shapes are read first: a console font that is missing is said before the window shows.
void WindowHost::run_begins(const Screen& screen) {
    glyphs();
    screen_ = &screen;
    opened_ = Clock::now();
    display_.show_window();
    show_title();
    bring_up_to_date(opened_);
}

void WindowHost::on_program_opened(std::string_view name) {
    program_.clear();
    core_.append_utf8(program_, name);
    show_title();
}

void WindowHost::show_title() {
    std::string title = "tovek";
    if (!program_.empty()) {
        title += " — " + program_;
    }
    if (!note_.empty()) {
        title += " — " + note_;
    }
    display_.set_title(title);
}

void WindowHost::end_if_stopped() const {
    if (*stop_signal_ != 0 || closed_) {
        throw RunEnded(RunStatus::interrupted);
    }
}

std::optional<Key> WindowHost::wait_key(std::optional<std::chrono::milliseconds> timeout) {
    std::optional<Clock::time_point> deadline;
    if (timeout) {
        deadline = Clock::now() + *timeout;
    }
    bool looked = false; // even a wait of no time looks once at the keys typed
    for (;;) {
        end_if_stopped();
        if (!keys_.empty()) {
            Key key = keys_.front();
            keys_.pop_front();
            return key;
        }
        Clock::time_point now = Clock::now();
        if (looked && deadline && now >= *deadline) {
            return std::nullopt;
        }
        bring_up_to_date(now);
        std::optional<Clock::time_point> until = picture_wake(now);
        if (deadline && (!until || *deadline < *until)) {
            until = deadline;
        }
        sleep_for_events(until);
        looked = true;
    }
}

// A busy lesson asks often; the events are looked at only every few milliseconds, so that
// asking costs next to nothing, and the keys found then are kept for the next wait.
bool WindowHost::stop_requested() {
    if (*stop_signal_ != 0) {
        return true;
    }
    Clock::time_point now = Clock::now();
    if (now - last_look_ >= event_look_interval) {
        last_look_ = now;
        take_waiting_events();
    }
    return closed_;
}

void WindowHost::sleep_for_events(std::optional<Clock::time_point> until) {
    int timeout_ms = -1;
    if (until) {
        // Rounded up, so the wait never ends just before its time and has to wait again.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count();
        timeout_ms = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
    }
    SDL_Event event;
    // A stop signal breaks the sleep off as well, with an event of its own or with none.
    if (SDL_WaitEventTimeout(&event, timeout_ms) == 1) {
        handle(event);
        take_waiting_events();
    }
    last_look_ = Clock::now();
}

void WindowHost::take_waiting_events() {
    SDL_Event event;
    while (SDL_PollEvent(&event) == 1) {
        handle(event);
    }
}

// SDL queues the text a key press types right after the press itself, so only the event just
// after a press can be its text. Text that comes on its own (a character the keyboard has no
// key for, sent by an input method or a tool) is typed whatever was pressed before it; a key
// released in between (SDL_KEYUP) keeps the two apart.
void WindowHost::handle(const SDL_Event& event) {
    const bool drop_text = drop_text_;
    drop_text_ = false;
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            display_.forget_shown();
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN:
        handle_key_down(event.key);
        break;
    case SDL_TEXTINPUT:
        if (!drop_text) {
            for (Key key : typed_keys(event.text.text)) {
                keys_.push_back(key);
            }
        }
        break;
    default:
        break;
    }
}

void WindowHost::handle_key_down(const SDL_KeyboardEvent& key) {
    KeyPress press = key_press(key.keysym.sym, key.keysym.mod);
    drop_text_ = press.drops_its_text;
    switch (press.does) {
    case KeyPress::Does::gives_key:
        keys_.push_back(press.key);
        break;
    case KeyPress::Does::interrupts:
        closed_ = true;
        break;
    case KeyPress::Does::toggles_full_screen:
        if (!key.repeat) { // a key held down would flicker between the two
            display_.toggle_full_screen();
        }
        break;
    case KeyPress::Does::nothing:
        break;
    }
}

// Looked for again only when the display has changed, as a scan of every cell.
bool WindowHost::blinks() {
    if (blinks_checked_at_ != screen_->generation()) {
        blinks_ = core_.display_blinks(*screen_);
        blinks_checked_at_ = screen_->generation();
    }
    return blinks_;
}

// While nothing blinks the picture is the still one, so the blink's turns change nothing.
BlinkPhase WindowHost::phase_at(Clock::time_point now) {
    return blinks() ? window_timing::blink_phase(now - opened_) : BlinkPhase{};
}

void WindowHost::bring_up_to_date(Clock::time_point now) {
    if (!screen_) {
        return;
    }
    BlinkPhase phase = phase_at(now);
    if (display_.shows(*screen_, phase)) {
        paint_due_.reset();
        return;
    }
    if (last_paint_ && now - *last_paint_ < window_timing::frame) {
        paint_due_ = *last_paint_ + window_timing::frame;
        return;
    }
    display_.paint(*screen_, phase);
    last_paint_ = now;
    paint_due_.reset();
}

std::optional<WindowHost::Clock::time_point> WindowHost::picture_wake(Clock::time_point now) {
    std::optional<Clock::time_point> wake = paint_due_;
    if (screen_ && blinks()) {
        Clock::time_point turn = opened_ + window_timing::next_blink_turn(now - opened_);
        if (!wake || turn < *wake) {
            wake = turn;
        }
    }
    return wake;
}

// A message on the screen (the thank-you, a fatal report, a language error) stays until the
// student has read it and pressed a key, the title and a bar under the picture saying so (full
// screen hides the title), as the terminal's status line does. The close button or Ctrl-C there
// still ends the run as interrupted.
void WindowHost::run_over(RunResult& result) {
    if (!screen_ || result.status == RunStatus::interrupted) {
        return;
    }
    note_ =
        result.message.empty() ? "The run has ended" : "The run has ended (" + result.message + ")";
    note_ += ": press any key to leave";
    show_title();
    display_.show_end_bar(note_, glyphs());
    try {
        while (!wait_key(std::nullopt)) {
        }
    } catch (const RunEnded& end) {
        result = {end.status(), std::string(status_message(end.status()))};
    }
}

} // namespace tovek
