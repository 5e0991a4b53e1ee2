#pragma once

#include "frontends/shared/transcript_text.hpp"

#include <string_view>

#include <cstdio>

namespace tovek {

// The transcript of the run on a file (standard output). It is kept and written in large
// pieces; when its reader has gone (a closed pipe) the run ends at the next write, quietly and
// with status 1, since it did not reach the lesson's end.
class Transcript {
  public:
    explicit Transcript(std::FILE* out) : out_(out) {}

    void on_text(std::string_view text);
    void on_row_advance();
    void on_clear();
    void on_typed_line(std::string_view line);

    // Writes what is kept, before a wait for a key; ends the run when the reader has gone.
    void flush();
    // Writes what is kept once the run is over; false when some of it could not be written.
    bool flush_at_end();
    // Whether the last thing written left a row unfinished (a prompt waiting for its answer).
    bool ends_inside_a_row() const { return text_.ends_inside_a_row(); }

  private:
    void flush_if_large();
    bool write_kept();

    std::FILE* out_;
    TranscriptText text_;
};

} // namespace tovek
