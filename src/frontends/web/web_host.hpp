#pragma once

#include "frontends/shared/transcript_text.hpp"
#include "machine/host.hpp"
#include "machine/screen.hpp"

#include <chrono>
#include <deque>
#include <optional>

namespace tovek {

// The page's front end on the seam: keys from the page's key events, a stop from its Stop
// button, the display rendered when the page asks for a picture. A wait for a key suspends the
// lesson (Asyncify) and gives the browser back its tab until a key, the wait's end or a stop
// wakes it; a busy lesson gives the tab back every few dozen milliseconds, so the page stays
// responsive and its Stop button works. When the run is over the page says how it ended, so
// nothing here waits for a last key. What the lesson writes is told to the page as the
// headless transcript has it, for a screen reader to say.
class WebHost : public Host {
  public:
    WebHost() { last_display_.emplace(Adapter::colour, *this); }
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // A key for the lesson, kept until it asks for one; a wait going on takes it at once.
    void give_key(Key key);
    // The run ends as interrupted at its next look, between lines or in a wait.
    void ask_to_stop();
    // A new run starts with no stop asked for; the keys given before it are its own.
    void forget_stop() { stop_asked_ = false; }
    // What the display shows: the running lesson's, else the last run's (blank before any).
    const Screen& display() const { return running_display_ ? *running_display_ : *last_display_; }

    void run_begins(const Screen& screen) override { running_display_ = &screen; }
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds> timeout) override;
    bool stop_requested() override { return stop_asked_; }
    void display_changed() override;
    const Glyphs& glyphs() override;
    void run_over(RunResult& result) override;
    void on_program_opened(std::string_view name) override;
    void on_record_added(std::string_view sheet, std::string_view record,
                         std::string_view program) override;

    void on_text(std::string_view text) override { transcript_.on_text(text); }
    void on_row_advance() override { transcript_.on_row_advance(); }
    void on_clear() override { transcript_.on_clear(); }
    void on_typed_line(std::string_view line) override { transcript_.on_typed_line(line); }

  private:
    using Clock = std::chrono::steady_clock;
    // How long a busy lesson keeps the tab before it lets the browser draw and take events.
    static constexpr std::chrono::milliseconds tab_time{25};

    void end_if_stopped() const;
    void tell_transcript(bool waiting);
    // Lets the browser run until a key or a stop comes, or the deadline (without one, no end).
    void sleep_until_woken(std::optional<Clock::time_point> deadline);

    std::deque<Key> keys_;
    bool stop_asked_ = false;
    const Screen* running_display_ = nullptr;
    std::optional<Screen> last_display_;
    TranscriptText transcript_;
    Clock::time_point last_yield_{};
};

} // namespace tovek
