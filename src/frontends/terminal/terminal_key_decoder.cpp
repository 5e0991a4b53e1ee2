/*
 * Reads the front of the pending bytes and turns it into one PC key at a time. decode() branches
 * on the first byte, and each decoding method reports a match and its length without removing
 * anything; next_key() then erases that many bytes. A partial match leaves the bytes where they
 * are and yields no key, so the caller either feeds more and asks again, or calls stop_waiting()
 * first to have them read as they stand. Swallowed sequences are offered to note_answer() on their
 * way out.
 */
#include "frontends/terminal/terminal_key_decoder.hpp"

#include "machine/code_page.hpp"
#include "machine/key.hpp"

#include <cstdint>

namespace tovek {

namespace {
constexpr char escape = '\x1b';

// This range and the two below do not overlap, so the end of a control sequence can be found
// without knowing what the sequence means.
bool is_parameter_byte(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}

bool is_intermediate_byte(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F;
}

bool is_final_byte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// These lie inside the parameter range, so the parameter loop has already passed over one when it
// is tested for.
bool is_private_marker(unsigned char byte) {
    return byte >= 0x3C && byte <= 0x3F; // < = > ?
}

// A string a terminal sends back (APC, DCS, OSC) runs to its ST or BEL; one that does not end
// within this many bytes was typed (Alt and a letter) and is read as keys.
constexpr std::size_t longest_string = 4096;

// Arrows, Home and End, and F1 to F4, which end both kinds of sequence the same way.
std::optional<uint8_t> scan_code_of_final(char final) {
    switch (final) {
    case 'A':
        return scan_code::up_arrow;
    case 'B':
        return scan_code::down_arrow;
    case 'C':
        return scan_code::right_arrow;
    case 'D':
        return scan_code::left_arrow;
    case 'H':
        return scan_code::home;
    case 'F':
        return scan_code::end;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        // Counts on the scan codes from F1 on being consecutive: 'R' - 'P' is 2, which gives F3.
        return static_cast<uint8_t>(scan_code::f1 + (final - 'P'));
    default:
        return std::nullopt;
    }
}

// The number before the first ";" of "ESC [ number ~" sequences.
std::optional<uint8_t> scan_code_of_numbered(int number) {
    if (number >= 11 && number <= 15) {
        return static_cast<uint8_t>(scan_code::f1 + (number - 11)); // F1..F5
    }
    // The numbering skips 16, so counting starts again here: 17 gives f1 + 5, F6. 16 and 22 belong
    // to no key and end in the default.
    if (number >= 17 && number <= 21) {
        return static_cast<uint8_t>(scan_code::f1 + 5 + (number - 17)); // F6..F10
    }
    switch (number) {
    case 1:
    case 7:
        return scan_code::home;
    case 2:
        return scan_code::insert;
    case 3:
        return scan_code::delete_key;
    case 4:
    case 8:
        return scan_code::end;
    case 5:
        return scan_code::page_up;
    case 6:
        return scan_code::page_down;
    case 23:
        return scan_code::f11;
    case 24:
        return scan_code::f12;
    default:
        return std::nullopt;
    }
}

// Stops at the first byte that is no digit, so "15;2" gives 15 and the modifier is dropped; no
// digits give 0, which is no key's number. The cap at each step keeps a long run of digits from
// overflowing the int.
int leading_number(std::string_view parameters) {
    int number = 0;
    for (char c : parameters) {
        if (c < '0' || c > '9') {
            break;
        }
        number = std::min(number * 10 + (c - '0'), 10000);
    }
    return number;
}

// The numeric keypad in application mode: ESC O and a letter for each key.
std::optional<char> keypad_character(char final) {
    // Paired by position, so both strings must stay equally long: 'p' is at index 6, where the
    // other has '0'.
    constexpr std::string_view finals = "jklmnopqrstuvwxyX";
    constexpr std::string_view characters = "*+,-./0123456789=";
    std::size_t at = finals.find(final);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return characters[at];
}

} // namespace

// A whole match wins at once, while a partial one counts when no sequence in the list matches
// whole. Entries that are a single byte or do not start with Esc are passed over. Nothing returned
// means the common forms are to be tried.
std::optional<KeyDecoder::Decoded> KeyDecoder::decode_described() const {
    bool partial = false;
    for (const KeySequence& sequence : described_) {
        if (sequence.bytes.size() < 2 || sequence.bytes[0] != escape) {
            continue;
        }
        if (pending_.starts_with(sequence.bytes)) {
            return Decoded{Match::key, sequence.bytes.size(), sequence.key};
        }
        partial = partial || sequence.bytes.starts_with(pending_);
    }
    if (partial) {
        return Decoded{Match::partial};
    }
    return std::nullopt;
}

// For "ESC [ 1 5 ; 2 ~" the parameters end at index 6, the number is 15 and the result is F5 with
// a length of 7.
KeyDecoder::Decoded KeyDecoder::decode_control_sequence() const {
    if (pending_.size() < 3) {
        return {Match::partial};
    }
    // Must come before the general scan: '[' is itself a final byte, so the sequence would end
    // there and its letter would be typed.
    if (pending_[2] == '[') { // the Linux console's F1..F5: ESC [ [ A..E
        if (pending_.size() < 4) {
            return {Match::partial};
        }
        char final = pending_[3];
        if (final >= 'A' && final <= 'E') {
            return {Match::key, 4,
                    Key::without_character(static_cast<uint8_t>(scan_code::f1 + (final - 'A')))};
        }
        return {Match::ignored, 4};
    }
    std::size_t at = 2;
    while (at < pending_.size() && is_parameter_byte(pending_[at])) {
        ++at;
    }
    std::size_t parameters_end = at;
    while (at < pending_.size() && is_intermediate_byte(pending_[at])) {
        ++at;
    }
    if (at == pending_.size()) {
        return {Match::partial};
    }
    auto final = static_cast<unsigned char>(pending_[at]);
    if (!is_final_byte(final)) {
        return {Match::ignored, at}; // broken off: the odd byte is read on its own
    }
    if (is_private_marker(static_cast<unsigned char>(pending_[2]))) {
        return {Match::ignored, at + 1}; // a terminal's answer to a question, never a key
    }
    std::optional<uint8_t> scan_code;
    if (final == '~') {
        scan_code = scan_code_of_numbered(
            leading_number(std::string_view(pending_).substr(2, parameters_end - 2)));
    } else if (final == 'Z') {
        scan_code = scan_code::shift_tab;
    } else {
        scan_code = scan_code_of_final(static_cast<char>(final));
    }
    if (!scan_code) {
        return {Match::ignored, at + 1};
    }
    return {Match::key, at + 1, Key::without_character(*scan_code)};
}

// Parameters before the letter are skipped unread, so "ESC O 5 P" is plain F1.
KeyDecoder::Decoded KeyDecoder::decode_single_shift() const {
    std::size_t at = 2;
    while (at < pending_.size() && is_parameter_byte(pending_[at])) {
        ++at;
    }
    if (at == pending_.size()) {
        return {Match::partial};
    }
    char final = pending_[at];
    if (!is_final_byte(static_cast<unsigned char>(final))) {
        return {Match::ignored, at};
    }
    if (final == 'M') {
        return {Match::key, at + 1, keys::enter}; // the keypad's Enter
    }
    if (std::optional<char> character = keypad_character(final)) {
        return {Match::key, at + 1, Key::typed(*character)};
    }
    if (std::optional<uint8_t> scan_code = scan_code_of_final(final)) {
        return {Match::key, at + 1, Key::without_character(*scan_code)};
    }
    return {Match::ignored, at + 1};
}

KeyDecoder::Decoded KeyDecoder::decode_escape() const {
    if (std::optional<Decoded> described = decode_described()) {
        return *described;
    }
    if (pending_.size() < 2) {
        return {Match::partial};
    }
    switch (pending_[1]) {
    case '[':
        return decode_control_sequence();
    case 'O':
        return decode_single_shift();
    case '_':
    case 'P':
    case ']':
        return decode_string();
    default:
        // A length of 1 leaves the next byte pending: Alt and x, sent as "ESC x", becomes Esc and
        // then x.
        return {Match::key, 1, keys::escape}; // Esc, then the next key on its own
    }
}

KeyDecoder::Decoded KeyDecoder::decode_string() const {
    for (std::size_t at = 2; at < pending_.size() && at < longest_string; ++at) {
        if (pending_[at] == '\a') {
            return {Match::ignored, at + 1};
        }
        // An Esc that is the last byte held cannot be judged yet; the string stays partial until
        // the byte after it comes.
        if (pending_[at] == escape && at + 1 < pending_.size() && pending_[at + 1] == '\\') {
            return {Match::ignored, at + 2};
        }
    }
    if (pending_.size() >= longest_string) {
        return {Match::key, 1, keys::escape};
    }
    return {Match::partial};
}

// A typed character beyond ASCII: the code page's byte for it when it has one.
KeyDecoder::Decoded KeyDecoder::decode_character() const {
    std::size_t length = utf8_length_of(static_cast<uint8_t>(pending_[0]));
    if (length == 0) {
        return {Match::ignored, 1};
    }
    for (std::size_t at = 1; at < length; ++at) {
        if (at == pending_.size()) {
            return {Match::partial};
        }
        // The byte that breaks the character off is not swallowed: after 0xE2 0x41, 0xE2 is
        // dropped and "A" is still typed.
        if ((static_cast<unsigned char>(pending_[at]) & 0xC0) != 0x80) {
            return {Match::ignored, at};
        }
    }
    if (std::optional<uint8_t> byte = typed_byte_of(std::string_view(pending_).substr(0, length))) {
        return {Match::key, length, Key::typed(static_cast<char>(*byte))};
    }
    return {Match::ignored, length};
}

// Needs at least one pending byte, which the loop in next_key() ensures.
KeyDecoder::Decoded KeyDecoder::decode() const {
    auto first = static_cast<unsigned char>(pending_[0]);
    switch (first) {
    case escape:
        return decode_escape();
    case '\r':
    case '\n':
        return {Match::key, 1, keys::enter};
    case 8:
    case 127:
        return {Match::key, 1, keys::backspace};
    case 0:
        return {Match::ignored, 1}; // would read as the start of a scan code
    default:
        if (first < 0x80) {
            return {Match::key, 1, Key::typed(static_cast<char>(first))};
        }
        return decode_character();
    }
}

std::chrono::milliseconds KeyDecoder::partial_wait() const {
    // Once the device attributes, the last answer, are in, no answer is awaited any more.
    bool answer_awaited = !answers_.attributes_answered && may_begin_answer(pending_);
    return answer_awaited ? answer_wait : escape_wait;
}

// Every match that is not partial is at least one byte long, so each turn shortens the pending
// bytes and the loop ends.
std::optional<Key> KeyDecoder::next_key() {
    while (!pending_.empty()) {
        Decoded decoded = decode();
        if (decoded.match == Match::partial) {
            if (!waited_out_) {
                return std::nullopt;
            }
            // One time-out settles one partial match. With "ESC [" held, Esc is returned and "["
            // is left to be read as a typed character by the next call.
            waited_out_ = false;
            bool lone_escape = pending_[0] == escape;
            pending_.erase(0, 1);
            if (lone_escape) {
                return keys::escape;
            }
            continue;
        }
        // Must come before the erase, as the view points into the pending bytes.
        if (decoded.match == Match::ignored && decoded.length > 1 &&
            note_answer(std::string_view(pending_).substr(0, decoded.length), answers_)) {
            answers_came_ = true;
        }
        pending_.erase(0, decoded.length);
        if (decoded.match == Match::key) {
            return decoded.key;
        }
    }
    // With nothing left to settle, a time-out still noted would cut the next sequence short.
    waited_out_ = false;
    return std::nullopt;
}

} // namespace tovek
