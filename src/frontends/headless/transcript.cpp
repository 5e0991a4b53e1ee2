/*
 * Passes each event of the run to the text it keeps and writes that text out when it reaches 64
 * KiB, before a wait or at the end. Every write goes through write_kept.
 */
#include "frontends/headless/transcript.hpp"

#include "machine/run_end.hpp"

namespace tovek {

namespace {
constexpr std::size_t write_at = 64 * 1024;
} // namespace

void Transcript::flush_if_large() {
    if (text_.kept().size() >= write_at) {
        flush();
    }
}

void Transcript::on_text(std::string_view text) {
    text_.on_text(text);
    flush_if_large();
}

void Transcript::on_row_advance() {
    text_.on_row_advance();
    flush_if_large();
}

void Transcript::on_clear() {
    text_.on_clear();
    flush_if_large();
}

void Transcript::on_typed_line(std::string_view line) {
    text_.on_typed_line(line);
    flush_if_large();
}

bool Transcript::write_kept() {
    std::string kept = text_.take();
    bool whole = std::fwrite(kept.data(), 1, kept.size(), out_) == kept.size();
    // A closed pipe may show only here, since fwrite can succeed by filling the stream's buffer.
    return whole && std::fflush(out_) == 0;
}

void Transcript::flush() {
    if (!write_kept()) {
        throw RunEnded(RunStatus::lesson_error);
    }
}

// Reports failure instead of throwing, as the run is already over.
bool Transcript::flush_at_end() {
    return write_kept();
}

} // namespace tovek
