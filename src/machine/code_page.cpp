#include "machine/code_page.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace tovek {

namespace {
// Whether the eight bytes at `bytes` are all printable ASCII (32..126), tested all at once: a
// byte below 32 borrows into its high bit, a byte above 126 carries into it or has it.
bool eight_printable(const char* bytes) {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    uint64_t x;
    std::memcpy(&x, bytes, sizeof x);
    // 0x1F - 0x20 leaves 0xFF, whose high bit marks the byte; `~x` drops bytes that had that bit
    // already, which the next test catches. A borrow can mark a neighbour wrongly, but only when a
    // byte below it has failed, so a zero result is exact.
    uint64_t below_blank = (x - ones * ' ') & ~x & highs;
    // Adding 1 turns 0x7F into 0x80, while `| x` keeps the bytes from 0x80 up marked even where
    // the sum wraps to 0.
    uint64_t above_tilde = ((x + ones * (127 - '~')) | x) & highs;
    return (below_blank | above_tilde) == 0;
}
} // namespace

// Printable ASCII is its own UTF-8, so runs of it go across whole.
void append_utf8(std::string& out, std::string_view text) {
    // `run` is where the text not yet copied begins; it moves only when a byte has to be replaced,
    // so printable stretches are appended in one piece.
    std::size_t run = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (at + 8 <= text.size() && eight_printable(text.data() + at)) {
            at += 8;
            continue;
        }
        auto byte = static_cast<uint8_t>(text[at]);
        if (byte >= ' ' && byte < 127) {
            ++at;
            continue;
        }
        out.append(text.substr(run, at - run));
        out += unicode_of_byte[byte];
        run = ++at;
    }
    out.append(text.substr(run));
}

namespace {
// One UTF-8 character at the start of `bytes`: its code point and length, or length 0 when the
// bytes there are no UTF-8.
std::pair<char32_t, std::size_t> next_character(std::string_view bytes) {
    // `bytes` must not be empty, as the lead byte is read before the size is tested.
    auto byte = [&](std::size_t i) { return static_cast<uint8_t>(bytes[i]); };
    uint8_t lead = byte(0);
    std::size_t length = utf8_length_of(lead);
    if (length == 0 || bytes.size() < length) {
        return {0, 0};
    }
    // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return {0, 0};
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // Smallest code point that needs each length; anything less is an overlong form, such as E0 80
    // 80, which would decode to 0.
    constexpr std::array<char32_t, 5> lowest = {0, 0, 0x80, 0x800, 0x10000};
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < lowest[length] || surrogate || code > 0x10FFFF) {
        return {0, 0};
    }
    return {code, length};
}

} // namespace

char32_t code_point_of(std::string_view utf8_character);

namespace {
// The code page's characters beyond ASCII by code point, for a binary search. The control
// pictures whose bytes steer the reading of lines (tab, line feed, form feed, carriage return,
// the end-of-data mark) are left out.
const std::vector<std::pair<char32_t, uint8_t>>& codes_by_character() {
    // Built on the first call and kept for the rest of the run.
    static const std::vector<std::pair<char32_t, uint8_t>> codes = [] {
        std::vector<std::pair<char32_t, uint8_t>> table;
        for (int byte = 1; byte < 256; ++byte) {
            // With these left out, "♪" is not found: its byte 13 would be read as a carriage
            // return.
            bool steers_reading = byte == 9 || byte == 10 || byte == 12 || byte == 13 || byte == 26;
            if ((byte < 32 && !steers_reading) || byte >= 127) {
                table.emplace_back(code_point_of(unicode_of_byte[byte]),
                                   static_cast<uint8_t>(byte));
            }
        }
        std::sort(table.begin(), table.end());
        return table;
    }();
    return codes;
}

std::optional<uint8_t> code_of(char32_t character) {
    const auto& codes = codes_by_character();
    // Byte 0 in the probe sorts before any real entry of the same character, so the search lands
    // on that entry and not after it.
    auto found =
        std::lower_bound(codes.begin(), codes.end(), std::pair<char32_t, uint8_t>{character, 0});
    if (found == codes.end() || found->first != character) {
        return std::nullopt;
    }
    return found->second;
}
} // namespace

std::string host_text_of(std::string_view words) {
    std::string text;
    text.reserve(words.size());
    for (std::size_t at = 0; at < words.size();) {
        std::size_t plain = at;
        while (plain < words.size() && static_cast<uint8_t>(words[plain]) < 0x80) {
            ++plain;
        }
        // Control bytes count as plain here, because `append_utf8` turns them into their pictures.
        append_utf8(text, words.substr(at, plain - at));
        if (plain == words.size()) {
            break;
        }
        auto [character, length] = next_character(words.substr(plain));
        // C3 A9 is kept as it is, while a lone 0x82 goes through the table and also comes out as
        // "é". For a malformed or control sequence only the first byte is replaced, and the loop
        // looks at the next one afresh.
        if (length > 1 && character >= 0xA0) { // below are the controls of the host's terminal
            text.append(words.substr(plain, length));
        } else {
            text += unicode_of_byte[static_cast<uint8_t>(words[plain])];
            length = 1;
        }
        at = plain + length;
    }
    return text;
}

char32_t code_point_of(std::string_view utf8_character) {
    // A zero character also gives 0, so the result cannot tell it from empty or malformed input.
    return utf8_character.empty() ? 0 : next_character(utf8_character).first;
}

bool is_valid_utf8(std::string_view bytes) {
    // Empty text is valid; a character cut short at the end is not.
    while (!bytes.empty()) {
        std::size_t length = next_character(bytes).second;
        if (length == 0) {
            return false;
        }
        bytes.remove_prefix(length);
    }
    return true;
}

std::string code_page_text_of(std::string_view utf8, std::vector<UnmappedCharacter>& unmapped) {
    std::string text;
    // Each character becomes one byte, so the result is never longer than the input.
    text.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        if (static_cast<uint8_t>(utf8[at]) < 0x80) {
            text += utf8[at++];
            continue;
        }
        auto [character, length] = next_character(utf8.substr(at));
        std::optional<uint8_t> code = length > 0 ? code_of(character) : std::nullopt;
        if (code) {
            text += static_cast<char>(*code);
        } else {
            // A malformed byte has length 0 and must still be stepped over, or the loop would not
            // end. E2 99 at the end of the text gives two "?" and two notes; a whole three-byte
            // character without a code gives one of each.
            length = std::max<std::size_t>(length, 1);
            // The offset counts bytes of the UTF-8 input, not of the converted text.
            unmapped.push_back({at, std::string(utf8.substr(at, length))});
            text += '?';
        }
        at += length;
    }
    return text;
}

} // namespace tovek
