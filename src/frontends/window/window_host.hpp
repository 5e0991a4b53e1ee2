#pragma once

#include "frontends/native/console_glyphs.hpp"
#include "frontends/window/stop_signal_waker.hpp"
#include "frontends/window/window_display.hpp"
#include "machine/host.hpp"
#include "run/core_table.hpp"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <deque>
#include <optional>
#include <string>

namespace tovek {

// The window front end: the display drawn in a desktop window, the keys read from it. Every
// wait sleeps on the window's events, waking only for a key, the wait's own end, a turn of the
// blink or a repaint held back to keep to one a frame. A busy lesson is shown now and then, and
// the keys typed meanwhile are kept for its next wait. At the end the last screen stays, and
// the title and a bar under the picture say so, until the student presses a key.
class WindowHost : public Host {
  public:
    WindowHost(const CoreTable& core, WindowDisplay& display,
               const volatile std::sig_atomic_t* stop_signal);

    void run_begins(const Screen& screen) override;
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds> timeout) override;
    bool stop_requested() override;
    void display_changed() override { bring_up_to_date(Clock::now()); }
    const Glyphs& glyphs() override { return glyphs_.glyphs(); }
    void run_over(RunResult& result) override;
    void on_program_opened(std::string_view name) override;

  private:
    using Clock = std::chrono::steady_clock;
    // How often a busy lesson's stop checks look at the window's events.
    static constexpr std::chrono::milliseconds event_look_interval{10};

    void handle(const SDL_Event& event);
    void handle_key_down(const SDL_KeyboardEvent& key);
    void take_waiting_events();
    // Sleeps until an event comes or `until`, then takes every event waiting.
    void sleep_for_events(std::optional<Clock::time_point> until);
    void end_if_stopped() const;
    bool blinks();
    BlinkPhase phase_at(Clock::time_point now);
    // Paints what the display shows now unless the window shows it already; a paint within a
    // frame of the last is held back, and `paint_due_` says when it is to be made.
    void bring_up_to_date(Clock::time_point now);
    // When a wait must wake for the picture: the held-back paint or the blink's next turn.
    std::optional<Clock::time_point> picture_wake(Clock::time_point now);
    void show_title();

    const CoreTable& core_;
    WindowDisplay& display_;
    const volatile std::sig_atomic_t* stop_signal_;
    Uint32 stop_event_; // a stop signal's wake-up, which only ends a sleep
    StopSignalWaker stop_signal_waker_;
    ConsoleGlyphs glyphs_;
    const Screen* screen_ = nullptr;
    std::deque<Key> keys_;
    bool closed_ = false;      // the close button or Ctrl-C
    bool drop_text_ = false;   // the text just after the last key press is not to be typed
    Clock::time_point opened_; // the blink counts from here
    std::optional<Clock::time_point> last_paint_;
    std::optional<Clock::time_point> paint_due_;
    Clock::time_point last_look_{};
    std::optional<uint64_t> blinks_checked_at_; // the generation `blinks_` was found for
    bool blinks_ = false;
    std::string program_; // as UTF-8
    std::string note_;
};

} // namespace tovek
