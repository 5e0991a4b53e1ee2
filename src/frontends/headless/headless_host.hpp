#pragma once

#include "frontends/headless/headless_keys.hpp"
#include "frontends/headless/transcript.hpp"
#include "frontends/native/pictures_module.hpp"
#include "machine/host.hpp"

namespace tovek {

// The headless front end: keys from standard input, the transcript on standard output, no
// terminal control at all. The character shapes are read before the run when a picture of the
// display will be written, and otherwise only if a graphics mode draws text; a run that does
// neither never loads the pictures module.
class HeadlessHost : public Host {
  public:
    HeadlessHost(const StopSignals& stop, bool draws)
        : keys_(0, stop, [this] { transcript_.flush(); }), transcript_(stdout),
          stop_requested_(stop.requested), draws_(draws) {}

    void run_begins(const Screen&) override;
    // Before the keys are read the transcript so far is written out, so a reader sees the
    // question. A script's keys are all there is: a wait with a timeout takes the next one all
    // the same.
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds>) override {
        return keys_.next_key();
    }
    bool stop_requested() override { return *stop_requested_ != 0; }
    // The transcript is written in large pieces and before waits; there is no display to show.
    void display_changed() override {}
    const Glyphs& glyphs() override { return glyphs_.glyphs(); }
    void run_over(RunResult& result) override;

    void on_text(std::string_view text) override { transcript_.on_text(text); }
    void on_row_advance() override { transcript_.on_row_advance(); }
    void on_clear() override { transcript_.on_clear(); }
    void on_typed_line(std::string_view line) override { transcript_.on_typed_line(line); }

  private:
    HeadlessKeys keys_;
    Transcript transcript_;
    ModuleGlyphs glyphs_;
    const volatile std::sig_atomic_t* stop_requested_;
    bool draws_;
};

} // namespace tovek
