#pragma once

#include "frontends/native/console_glyphs.hpp"
#include "machine/host.hpp"

#include <string>

namespace tovek {

// A front end for tests: keys from a string of bytes (a line feed is Enter, a byte 0 and the
// byte after it are a key without a character, every other byte is its own key), the console
// fonts for glyphs, and nothing shown. When the keys run out the student has gone: the run
// ends as scripted input does. Tests that watch the transcript events override them.
class ScriptedHost : public Host {
  public:
    explicit ScriptedHost(std::string bytes = "",
                          std::filesystem::path font_directory = "/usr/share/consolefonts")
        : bytes_(std::move(bytes)), glyphs_(std::move(font_directory)) {}

    void run_begins(const Screen&) override {}
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds> timeout) override;
    bool stop_requested() override { return false; }
    void display_changed() override { ++displays_changed; }
    const Glyphs& glyphs() override { return glyphs_.glyphs(); }
    void run_over(RunResult&) override {}

    // The bytes not yet taken.
    std::size_t bytes_left() const { return bytes_.size() - at_; }
    int displays_changed = 0;

  private:
    std::string bytes_;
    std::size_t at_ = 0;
    ConsoleGlyphs glyphs_;
};

} // namespace tovek
