#pragma once

#include "machine/code_page.hpp"

#include <string>
#include <string_view>
#include <utility>

namespace tovek {

// The screen's writing as a transcript, the same in every front end that keeps one: what was
// written, in order, as UTF-8, "\n" for a move to the next row, "\f" for a clear; positioning
// and colours write nothing, and a typed line is its text as finally edited. It is kept until
// taken.
class TranscriptText {
  public:
    void on_text(std::string_view text) { append_utf8(kept_, text); }
    void on_row_advance() { kept_ += '\n'; }
    void on_clear() { kept_ += '\f'; }
    void on_typed_line(std::string_view line) { on_text(line); }

    const std::string& kept() const { return kept_; }
    // What was kept, which is kept no longer.
    std::string take() {
        if (!kept_.empty()) {
            inside_a_row_ = kept_.back() != '\n' && kept_.back() != '\f';
        }
        return std::exchange(kept_, {});
    }
    // Whether what was last taken left a row unfinished (a prompt waiting for its answer).
    bool ends_inside_a_row() const { return inside_a_row_; }

  private:
    std::string kept_;
    bool inside_a_row_ = false;
};

} // namespace tovek
