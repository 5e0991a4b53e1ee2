#pragma once

#include "machine/glyphs.hpp"
#include "machine/key.hpp"
#include "machine/run_end.hpp"

#include <chrono>
#include <optional>
#include <string_view>

namespace tovek {

class Screen;

// Everything the emulated PC and the interpreter ask of a front end. No wait may spin: a wait
// for a key blocks, so an idle lesson uses no processor time.
class Host {
  public:
    virtual ~Host() = default;

    // The run begins on this display; the front end shows it until `run_over` returns.
    virtual void run_begins(const Screen& screen) = 0;
    // The next key, waiting at most `timeout` (without one, as long as it takes); nothing when
    // the time passed. Ends the run (`RunEnded`) when the keys have run out or a stop was asked
    // for.
    virtual std::optional<Key> wait_key(std::optional<std::chrono::milliseconds> timeout) = 0;
    // Whether the student or the system has asked the run to stop; looked at between lines.
    virtual bool stop_requested() = 0;
    // The display may look different: said before every wait for a key, and every few dozen
    // milliseconds while a busy lesson runs without waiting.
    virtual void display_changed() = 0;
    // The PC's character shapes, asked for once, when text is first drawn as pixels or the
    // display is rendered.
    virtual const Glyphs& glyphs() = 0;
    // The run is over and its files are closed; the last screen is still there to be read.
    // The front end may change how the run ended (an interruption while the student reads).
    virtual void run_over(RunResult& result) = 0;

    // A lesson program has been opened, under this name, at the start or by a call or return
    // (a window names it in its title).
    virtual void on_program_opened(std::string_view) {}
    // A record was added to this sheet, named as the lesson named it, and the sheet closed:
    // `record` is its bytes as the sheet received them (code page 437, CR LF), `program` the
    // lesson program that marked it.
    virtual void on_record_added(std::string_view /*sheet*/, std::string_view /*record*/,
                                 std::string_view /*program*/) {}

    // What is written to the screen, as a stream (the headless transcript). Characters written
    // by one print, wrapped or not:
    virtual void on_text(std::string_view) {}
    // A move to the start of the next row by a line end or by text that did not fit:
    virtual void on_row_advance() {}
    virtual void on_clear() {}
    // A typed line, as finally edited, when Enter is pressed:
    virtual void on_typed_line(std::string_view) {}
};

} // namespace tovek
