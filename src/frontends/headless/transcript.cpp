#include "frontends/headless/transcript.hpp"

#include "console/code_page.hpp"

namespace tovek {

void Transcript::on_character(uint8_t character) {
    std::string_view text = utf8_of(character);
    std::fwrite(text.data(), 1, text.size(), out_);
}

void Transcript::on_row_advance() {
    std::fputc('\n', out_);
}

void Transcript::on_clear() {
    std::fputc('\f', out_);
}

void Transcript::on_typed_line(std::string_view line) {
    for (char c : line) {
        on_character(static_cast<uint8_t>(c));
    }
}

} // namespace tovek
