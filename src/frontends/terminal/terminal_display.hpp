#pragma once

#include "frontends/terminal/terminal_painter.hpp"
#include "frontends/terminal/terminal_session.hpp"
#include "machine/screen.hpp"

#include <chrono>
#include <optional>
#include <string>

namespace tovek {

// Shows the emulated screen in the terminal: the text cells with their colours, graphics as
// a picture when the terminal is large enough (as the characters written there otherwise),
// and a status line under them. It repaints before every wait for a key, and now and then
// while a lesson writes a lot without waiting.
class TerminalDisplay {
  public:
    TerminalDisplay(TerminalSession& session, ColourDepth depth, const Screen& screen)
        : session_(session), depth_(depth), painter_(depth), screen_(screen) {}

    // Draws what changed since the last paint, or everything after a resize or a resume;
    // false while the terminal is too small to show the screen.
    bool refresh();
    // Replaces the status line's usual words until the run is over.
    void set_note(std::string note) { note_ = std::move(note); }
    // Whether the terminal has the row under the emulated screen for the status line.
    bool shows_status() const;
    // A repaint when the last one is a while ago (or the terminal was resized or resumed).
    void refresh_now_and_then();

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds output_repaint_interval{40};

    // What a picture was drawn from; the same again gives the same picture.
    struct PictureSource {
        uint64_t generation = 0;
        ScreenMode mode = ScreenMode::text;
        int palette = 0;
        int background = 0;
        TerminalSize cells;
        bool operator==(const PictureSource&) const = default;
    };

    Frame frame(TerminalSize size);
    Frame cell_frame() const;
    const Frame& picture_frame(TerminalSize cells);
    std::string status(bool as_picture) const;

    TerminalSession& session_;
    ColourDepth depth_;
    TerminalPainter painter_;
    const Screen& screen_;
    std::string note_;
    Clock::time_point last_paint_{};
    std::optional<Frame> picture_;
    PictureSource picture_source_;
};

} // namespace tovek
