/*
 * Reads a console font into memory and answers which glyph draws a character and what its rows
 * are. ConsoleFont::read unpacks the file, takes the layout from its header, checks that the
 * glyphs fit, and then reads the Unicode table that follows them. Either a complete font comes out
 * or nothing, so the lookups need no state beyond the bitmaps and the map.
 */
#include "frontends/native/console_font.hpp"

#include <zlib.h>

#include <memory>

namespace tovek {

namespace {

// The whole file; gzread passes a file that is not gzip-packed through unchanged.
std::optional<std::vector<uint8_t>> file_bytes(const std::filesystem::path& file) {
    std::unique_ptr<gzFile_s, int (*)(gzFile)> in(gzopen(file.c_str(), "rb"), gzclose);
    if (!in) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[16384];
    int got = 0;
    while ((got = gzread(in.get(), chunk, sizeof chunk)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // gzread gives 0 at the end and a negative number on an error; what was read before an error
    // is dropped.
    if (got < 0) {
        return std::nullopt;
    }
    return bytes;
}

// Reads a little-endian 32-bit word; the caller makes sure that four bytes are there. The top byte
// is widened first, since shifting it as a signed int could overflow.
uint32_t word_at(const std::vector<uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
}

struct Layout {
    std::size_t glyphs_at;
    std::size_t glyph_count;
    int height;
    bool has_table;
    bool wide_table; // version 1: 16-bit entries; version 2: UTF-8
};

std::optional<Layout> layout_of(const std::vector<uint8_t>& bytes) {
    if (bytes.size() >= 4 && bytes[0] == 0x36 && bytes[1] == 0x04) {
        return Layout{4, bytes[2] & 1 ? 512u : 256u, bytes[3], (bytes[2] & 6) != 0, true};
    }
    if (bytes.size() >= 32 && word_at(bytes, 0) == 0x864ab572) {
        // The width is rounded up to whole bytes: 8 pixels give 1, while 9 give 2 and are refused.
        // With one byte a row, the glyph size must equal the height.
        uint32_t row_bytes = (word_at(bytes, 28) + 7) / 8;
        uint32_t height = word_at(bytes, 24);
        if (row_bytes != 1 || word_at(bytes, 20) != height) {
            return std::nullopt;
        }
        return Layout{word_at(bytes, 8), word_at(bytes, 16), static_cast<int>(height),
                      (word_at(bytes, 12) & 1) != 0, false};
    }
    return std::nullopt;
}

// One UTF-8 character from `at` on; `at` moves past it.
char32_t utf8_character_at(std::string_view text, std::size_t& at) {
    auto lead = static_cast<uint8_t>(text[at++]);
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    // The shift leaves the lead byte's payload bits. For E2 94 80, more is 2 and the mask 0x0F, so
    // the value goes from 2 to 0x94 and then to 0x2500.
    char32_t character = more == 0 ? lead : lead & (0x3F >> more);
    for (; more > 0 && at < text.size(); --more) {
        character = character << 6 | (static_cast<uint8_t>(text[at++]) & 0x3F);
    }
    return character;
}

// The table lists, glyph after glyph, the characters each stands for, then any sequences of
// combining characters (which a screen cell cannot show), then the glyph's end mark. Version 1
// writes each character as a 16-bit word, version 2 in UTF-8.
std::map<char32_t, int> unicode_table(const std::vector<uint8_t>& bytes, std::size_t at,
                                      const Layout& layout) {
    const uint32_t end_mark = layout.wide_table ? 0xFFFF : 0xFF;
    const uint32_t sequence_mark = layout.wide_table ? 0xFFFE : 0xFE;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::map<char32_t, int> glyph_of;
    int glyph = 0;
    bool in_sequences = false;
    const std::size_t entry_size = layout.wide_table ? 2 : 1;
    // Both bounds are needed: a table that stops early leaves the remaining glyphs without
    // characters instead of reading past the end.
    while (glyph < static_cast<int>(layout.glyph_count) && at + entry_size <= bytes.size()) {
        uint32_t entry = layout.wide_table ? bytes[at] | bytes[at + 1] << 8 : bytes[at];
        if (entry == end_mark || entry == sequence_mark) {
            at += entry_size;
        } else if (layout.wide_table) {
            at += 2;
        } else {
            entry = utf8_character_at(text, at);
        }
        if (entry == end_mark) {
            ++glyph;
            in_sequences = false;
        } else if (entry == sequence_mark) {
            in_sequences = true;
        } else if (!in_sequences) {
            // emplace keeps an existing entry, so a character listed for several glyphs belongs to
            // the first.
            glyph_of.emplace(entry, glyph);
        }
    }
    return glyph_of;
}

} // namespace

std::optional<ConsoleFont> ConsoleFont::read(const std::filesystem::path& file) {
    std::optional<std::vector<uint8_t>> bytes = file_bytes(file);
    if (!bytes) {
        return std::nullopt;
    }
    std::optional<Layout> layout = layout_of(*bytes);
    // A height too large for int turns negative in the cast and is refused here along with 0.
    if (!layout || layout->height < 1 || !layout->has_table) {
        return std::nullopt;
    }
    // The table starts where the glyphs end: 256 glyphs of 16 rows after a 4-byte header put it at
    // 4100.
    std::size_t glyphs_end = layout->glyphs_at + layout->glyph_count * layout->height;
    if (glyphs_end > bytes->size()) {
        return std::nullopt;
    }
    std::map<char32_t, int> glyph_of = unicode_table(*bytes, glyphs_end, *layout);
    std::vector<uint8_t> bitmaps(bytes->begin() + layout->glyphs_at, bytes->begin() + glyphs_end);
    return ConsoleFont(layout->height, std::move(bitmaps), std::move(glyph_of));
}

std::optional<int> ConsoleFont::glyph_of(std::string_view utf8_character) const {
    // utf8_character_at reads its first byte unchecked, so empty text must stop here. Only the
    // first character of longer text is looked up.
    if (utf8_character.empty()) {
        return std::nullopt;
    }
    std::size_t at = 0;
    auto found = glyph_of_.find(utf8_character_at(utf8_character, at));
    if (found == glyph_of_.end()) {
        return std::nullopt;
    }
    return found->second;
}

// The glyph must be a number from glyph_of, as subspan does no range check. At height 16, glyph 65
// has bytes 1040 to 1055. The span points into this font and must not outlive it.
std::span<const uint8_t> ConsoleFont::rows(int glyph) const {
    return std::span<const uint8_t>(bitmaps_).subspan(static_cast<std::size_t>(glyph) * height_,
                                                      height_);
}

} // namespace tovek
