#pragma once

#include "frontends/native/console_glyphs.hpp"
#include "machine/dos_file_store.hpp"
#include "machine/host.hpp"
#include "machine/machine.hpp"

#include <chrono>
#include <optional>

namespace tovek::bench {

// No student at the keyboard: a wait for a key ends the input, a wait with a timeout finds
// nothing; nothing is shown, and the shapes are the console fonts, as a headless run has them.
class NoKeys : public Host {
  public:
    void run_begins(const Screen&) override {}
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds> timeout) override {
        if (!timeout) {
            throw RunEnded(RunStatus::input_ended);
        }
        return std::nullopt;
    }
    bool stop_requested() override { return false; }
    void display_changed() override {}
    const Glyphs& glyphs() override { return glyphs_.glyphs(); }
    void run_over(RunResult&) override {}

  private:
    ConsoleGlyphs glyphs_;
};

// The emulated PC as a headless run has it, with the host's files and no keys.
struct BenchMachine {
    NoKeys host;
    DosFileStore files;
    Machine machine{host, files, MachineSettings{}};
};

} // namespace tovek::bench
