#pragma once

#include "frontends/native/console_glyphs.hpp"
#include "frontends/terminal/terminal_display.hpp"
#include "frontends/terminal/terminal_keys.hpp"
#include "machine/host.hpp"
#include "run/core_table.hpp"

#include <optional>
#include <string>

namespace tovek {

// The terminal front end: the emulated screen drawn in the terminal the session holds, the keys
// read from it. At the end the last screen stays until the student has read it.
class TerminalHost : public Host {
  public:
    // `asked`: how the command line wants graphics shown; where the terminal is to tell,
    // its answers come in among the keys.
    TerminalHost(const CoreTable& core, TerminalSession& session, ColourDepth depth, bool titles,
                 TerminalGraphics asked, TerminalKeys& keys,
                 const volatile std::sig_atomic_t* stop_requested)
        : core_(core), session_(session), depth_(depth), titles_(titles), asked_(asked),
          keys_(keys), stop_requested_(stop_requested) {}

    void run_begins(const Screen& screen) override;
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds> timeout) override {
        return keys_.take_key(timeout);
    }
    bool stop_requested() override { return *stop_requested_ != 0; }
    void display_changed() override;
    const Glyphs& glyphs() override { return glyphs_.glyphs(); }
    void run_over(RunResult& result) override;

    // The last screen as text, to be left on the terminal's own screen after the run.
    const std::string& last_screen() const { return last_screen_; }

  private:
    const CoreTable& core_;
    TerminalSession& session_;
    ColourDepth depth_;
    bool titles_;
    TerminalGraphics asked_;
    TerminalKeys& keys_;
    const volatile std::sig_atomic_t* stop_requested_;
    ConsoleGlyphs glyphs_;
    std::optional<TerminalDisplay> display_;
    const Screen* screen_ = nullptr;
    std::string last_screen_;
};

} // namespace tovek
