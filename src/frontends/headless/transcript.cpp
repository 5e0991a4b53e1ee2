/*
 * Collects screen output in kept_ and writes it out at 65536 bytes or on a flush. During the run a
 * failed write throws RunEnded; flush_at_end returns false instead.
 */
#include "frontends/headless/transcript.hpp"

#include "machine/code_page.hpp"
#include "machine/run_end.hpp"

namespace tovek {

namespace {
constexpr std::size_t write_at = 64 * 1024;
} // namespace

void Transcript::keep(std::string_view bytes) {
    kept_ += bytes;
    if (kept_.size() >= write_at) {
        flush();
    }
}

void Transcript::on_text(std::string_view text) {
    append_utf8(kept_, text);
    if (kept_.size() >= write_at) {
        flush();
    }
}

void Transcript::on_row_advance() {
    keep("\n");
}

void Transcript::on_clear() {
    keep("\f");
}

bool Transcript::write_kept() {
    if (!kept_.empty()) {
        inside_a_row_ = kept_.back() != '\n' && kept_.back() != '\f';
    }
    // fwrite may only fill the stream's buffer, so fflush is needed to learn of a closed pipe.
    // kept_ is emptied even on failure, so nothing is written twice.
    bool whole = std::fwrite(kept_.data(), 1, kept_.size(), out_) == kept_.size();
    kept_.clear();
    return whole && std::fflush(out_) == 0;
}

void Transcript::flush() {
    if (!write_kept()) {
        throw RunEnded(RunStatus::lesson_error);
    }
}

bool Transcript::flush_at_end() {
    return write_kept();
}

} // namespace tovek
