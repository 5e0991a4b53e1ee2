#include "frontends/terminal/terminal_key_decoder.hpp"

#include "console/code_page.hpp"
#include "console/keyboard.hpp"

#include <cstdint>

namespace tovek {

namespace {
constexpr char escape = '\x1b';

std::string scan_code_key(int scan_code) {
    return {'\0', static_cast<char>(scan_code)};
}

bool is_parameter_byte(unsigned char byte) {
    return byte >= 0x30 && byte <= 0x3F;
}

bool is_intermediate_byte(unsigned char byte) {
    return byte >= 0x20 && byte <= 0x2F;
}

bool is_final_byte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0x7E;
}

// Arrows, Home and End, and F1 to F4, which end both kinds of sequence the same way.
std::optional<int> scan_code_of_final(char final) {
    switch (final) {
    case 'A':
        return 72;
    case 'B':
        return 80;
    case 'C':
        return 77;
    case 'D':
        return 75;
    case 'H':
        return 71;
    case 'F':
        return 79;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return 59 + (final - 'P');
    default:
        return std::nullopt;
    }
}

// The number before the first ";" of "ESC [ number ~" sequences.
std::optional<int> scan_code_of_numbered(int number) {
    if (number >= 11 && number <= 15) {
        return 59 + (number - 11); // F1..F5
    }
    if (number >= 17 && number <= 21) {
        return 64 + (number - 17); // F6..F10
    }
    switch (number) {
    case 1:
    case 7:
        return 71; // Home
    case 2:
        return 82; // Ins
    case 3:
        return 83; // Del
    case 4:
    case 8:
        return 79; // End
    case 5:
        return 73; // PgUp
    case 6:
        return 81; // PgDn
    case 23:
        return 133; // F11
    case 24:
        return 134; // F12
    default:
        return std::nullopt;
    }
}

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
    constexpr std::string_view finals = "jklmnopqrstuvwxyX";
    constexpr std::string_view characters = "*+,-./0123456789=";
    std::size_t at = finals.find(final);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return characters[at];
}

std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) {
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        return 4;
    }
    return 0;
}
} // namespace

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

KeyDecoder::Decoded KeyDecoder::decode_control_sequence() const {
    if (pending_.size() < 3) {
        return {Match::partial};
    }
    if (pending_[2] == '[') { // the Linux console's F1..F5: ESC [ [ A..E
        if (pending_.size() < 4) {
            return {Match::partial};
        }
        char final = pending_[3];
        if (final >= 'A' && final <= 'E') {
            return {Match::key, 4, scan_code_key(59 + (final - 'A'))};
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
    std::optional<int> scan_code;
    if (final == '~') {
        scan_code = scan_code_of_numbered(
            leading_number(std::string_view(pending_).substr(2, parameters_end - 2)));
    } else if (final == 'Z') {
        scan_code = 15; // Shift-Tab
    } else {
        scan_code = scan_code_of_final(static_cast<char>(final));
    }
    if (!scan_code) {
        return {Match::ignored, at + 1};
    }
    return {Match::key, at + 1, scan_code_key(*scan_code)};
}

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
        return {Match::key, at + 1, key::enter}; // the keypad's Enter
    }
    if (std::optional<char> character = keypad_character(final)) {
        return {Match::key, at + 1, std::string(1, *character)};
    }
    if (std::optional<int> scan_code = scan_code_of_final(final)) {
        return {Match::key, at + 1, scan_code_key(*scan_code)};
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
    default:
        return {Match::key, 1, key::escape}; // Esc, then the next key on its own
    }
}

// A typed character beyond ASCII: the code page's byte for it when it has one.
KeyDecoder::Decoded KeyDecoder::decode_character() const {
    std::size_t length = utf8_length(static_cast<unsigned char>(pending_[0]));
    if (length == 0) {
        return {Match::ignored, 1};
    }
    for (std::size_t at = 1; at < length; ++at) {
        if (at == pending_.size()) {
            return {Match::partial};
        }
        if ((static_cast<unsigned char>(pending_[at]) & 0xC0) != 0x80) {
            return {Match::ignored, at};
        }
    }
    std::string_view typed = std::string_view(pending_).substr(0, length);
    for (int byte = 128; byte < 256; ++byte) {
        if (utf8_of(static_cast<uint8_t>(byte)) == typed) {
            return {Match::key, length, std::string(1, static_cast<char>(byte))};
        }
    }
    return {Match::ignored, length};
}

KeyDecoder::Decoded KeyDecoder::decode() const {
    auto first = static_cast<unsigned char>(pending_[0]);
    switch (first) {
    case escape:
        return decode_escape();
    case '\r':
    case '\n':
        return {Match::key, 1, key::enter};
    case 8:
    case 127:
        return {Match::key, 1, key::backspace};
    case 0:
        return {Match::ignored, 1}; // would read as the start of a scan code
    default:
        if (first < 0x80) {
            return {Match::key, 1, std::string(1, static_cast<char>(first))};
        }
        return decode_character();
    }
}

std::optional<std::string> KeyDecoder::next_key() {
    while (!pending_.empty()) {
        Decoded decoded = decode();
        if (decoded.match == Match::partial) {
            if (!waited_out_) {
                return std::nullopt;
            }
            waited_out_ = false;
            bool lone_escape = pending_[0] == escape;
            pending_.erase(0, 1);
            if (lone_escape) {
                return key::escape;
            }
            continue;
        }
        pending_.erase(0, decoded.length);
        if (decoded.match == Match::key) {
            return decoded.key;
        }
    }
    waited_out_ = false;
    return std::nullopt;
}

} // namespace tovek
