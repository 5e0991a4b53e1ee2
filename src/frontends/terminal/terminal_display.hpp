#pragma once

#include "frontends/terminal/terminal_look.hpp"
#include "frontends/terminal/terminal_painter.hpp"
#include "frontends/terminal/terminal_session.hpp"
#include "machine/screen.hpp"
#include "run/core_table.hpp"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tovek {

// Shows the emulated screen in the terminal: the text cells with their colours, graphics as
// real pixels or as half blocks with the characters over them, and a status line under them.
// It repaints before every wait for a key, and now and then while a lesson writes a lot
// without waiting.
class TerminalDisplay {
  public:
    TerminalDisplay(const CoreTable& core, TerminalSession& session, ColourDepth depth,
                    const Screen& screen, const TerminalLook& look);

    // Draws what changed since the last paint, or everything after a resize or a resume;
    // false while the terminal is too small to show the screen.
    bool refresh();
    // Replaces the status line's usual words (longest first) until the run is over; the
    // student must read them, so they are shown over the screen when nowhere else.
    void set_note(std::vector<std::string> note) { note_ = std::move(note); }
    // A repaint when the last one is a while ago (or the terminal was resized or resumed).
    void refresh_now_and_then();
    // The terminal has said more about what it can show; the next paint shows it so.
    void show_as(const TerminalLook& look);

  private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds output_repaint_interval{40};

    // What a picture was drawn from; the same again gives the same picture.
    struct PictureSource {
        uint64_t generation = 0;
        ScreenMode mode = ScreenMode::text;
        int palette = 0;
        int background = 0;
        bool typing = false;
        int cursor_row = 0;
        int cursor_column = 0;
        bool operator==(const PictureSource&) const = default;
    };

    bool as_pixels() const;
    Frame frame();
    Frame cell_frame() const;
    void update_picture();
    std::vector<std::string> status() const;

    const CoreTable& core_;
    TerminalSession& session_;
    ColourDepth depth_;
    TerminalLook look_;
    TerminalPainter painter_;
    const Screen& screen_;
    std::vector<std::string> note_;
    Clock::time_point last_paint_{};
    std::optional<Picture> picture_;
    std::optional<Frame> half_blocks_;
    PictureSource picture_source_;
};

} // namespace tovek
