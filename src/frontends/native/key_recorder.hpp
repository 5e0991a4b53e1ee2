#pragma once

#include "machine/host.hpp"

#include <memory>
#include <ostream>
#include <string>

namespace tovek {

// The bytes that give `key` back to a headless run: the character itself (Enter as a line
// feed, Backspace as 8), or 0 and the scan code for a key without a character.
std::string headless_bytes_of(Key key);

// A front end's host with every key the student presses written to `out` as it is taken, in
// the headless input format, so that `tovek --headless PROGRAM < FILE` runs the same lesson
// again. Everything else goes to the front end's host unchanged.
class KeyRecordingHost : public Host {
  public:
    KeyRecordingHost(Host& inner, std::unique_ptr<std::ostream> out)
        : inner_(inner), out_(std::move(out)) {}

    void run_begins(const Screen& screen) override { inner_.run_begins(screen); }
    std::optional<Key> wait_key(std::optional<std::chrono::milliseconds> timeout) override;
    bool stop_requested() override { return inner_.stop_requested(); }
    void display_changed() override { inner_.display_changed(); }
    const Glyphs& glyphs() override { return inner_.glyphs(); }
    void run_over(RunResult& result) override;
    void on_program_opened(std::string_view name) override { inner_.on_program_opened(name); }
    void on_text(std::string_view text) override { inner_.on_text(text); }
    void on_row_advance() override { inner_.on_row_advance(); }
    void on_clear() override { inner_.on_clear(); }
    void on_typed_line(std::string_view line) override { inner_.on_typed_line(line); }

  private:
    Host& inner_;
    std::unique_ptr<std::ostream> out_;
};

// For `SessionOptions::record_keys`: the keys of the run recorded into the file of that name.
std::unique_ptr<Host> record_keys_in_file(Host& inner, const std::string& file);

} // namespace tovek
