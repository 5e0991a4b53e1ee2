#pragma once

#include "console/screen.hpp"

#include <cstdio>

namespace tovek {

// Everything written to the screen, in order, as UTF-8: "\n" for a move to the next row, "\f"
// for a clear; positioning and colours write nothing.
class Transcript : public ScreenWatcher {
  public:
    explicit Transcript(std::FILE* out) : out_(out) {}

    void on_character(uint8_t character) override;
    void on_row_advance() override;
    void on_clear() override;
    void on_typed_line(std::string_view line) override;
    void flush() { std::fflush(out_); }

  private:
    std::FILE* out_;
};

} // namespace tovek
