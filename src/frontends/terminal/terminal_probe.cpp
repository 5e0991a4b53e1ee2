#include "frontends/terminal/terminal_probe.hpp"

#include <charconv>
#include <vector>

namespace tovek {

namespace {
// The numbers of a parameter string "6;20;10"; an empty one reads as 0.
std::vector<int> numbers_of(std::string_view parameters) {
    // The result has at least one number, so callers may read the first unchecked. A field that is
    // not a number counts as 0: "6;;10" gives 6, 0, 10.
    std::vector<int> numbers;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = parameters.find(';', at);
        // For the last field `end` is npos and the length comes out huge; substr cuts it to what
        // is there.
        std::string_view field = parameters.substr(at, end - at);
        int number = 0;
        std::from_chars(field.data(), field.data() + field.size(), number);
        numbers.push_back(number);
        if (end == std::string_view::npos) {
            return numbers;
        }
        at = end + 1;
    }
}

// Numbers and the ";" between them, as the parameters of an answer run before its end.
bool only_numbers(std::string_view parameters) {
    return parameters.find_first_not_of("0123456789;") == std::string_view::npos;
}

// The terminal takes the APC picture protocol: its answer to the query says OK.
bool answers_apc_query(std::string_view sequence) {
    return sequence.starts_with("\x1b_G") && sequence.find(";OK") != std::string_view::npos;
}
} // namespace

const std::string_view terminal_queries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\" // pictures
                                          "\x1b[16t"     // the cell size in pixels
                                          "\x1b[?2;1;0S" // the largest sixel image
                                          "\x1b[c";      // device attributes

bool note_answer(std::string_view sequence, TerminalAnswers& answers) {
    if (sequence.starts_with("\x1b_G")) {
        answers.apc_pictures = answers.apc_pictures || answers_apc_query(sequence);
        return true;
    }
    if (sequence.size() < 3 || !sequence.starts_with("\x1b[")) {
        return false;
    }
    char final = sequence.back();
    bool private_marker = sequence[2] == '?';
    std::string_view parameters =
        sequence.substr(private_marker ? 3 : 2, sequence.size() - (private_marker ? 4 : 3));
    std::vector<int> numbers = numbers_of(parameters);
    if (final == 'c' && private_marker) {
        // An answer of class 62 and up lists the features the terminal has after its class.
        answers.attributes_answered = true;
        for (std::size_t index = 1; index < numbers.size() && numbers[0] >= 62; ++index) {
            answers.sixel = answers.sixel || numbers[index] == 4;
        }
        return true;
    }
    if (final == 't' && !private_marker && numbers.size() == 3 && numbers[0] == 6) {
        if (numbers[1] > 0 && numbers[2] > 0) {
            answers.cell = PixelSize{numbers[2], numbers[1]};
        }
        return true;
    }
    if (final == 'S' && private_marker && numbers.size() == 4 && numbers[0] == 2) {
        if (numbers[1] == 0 && numbers[2] > 0 && numbers[3] > 0) {
            answers.sixel_limit = PixelSize{numbers[2], numbers[3]};
        }
        return true;
    }
    return false;
}

bool may_begin_answer(std::string_view held) {
    if (held.size() < 2 || held[0] != '\x1b') {
        return false;
    }
    std::string_view rest = held.substr(2);
    if (held[1] == '_') { // the APC graphics answer: "ESC _ G", then anything to its end
        return rest.empty() || rest[0] == 'G';
    }
    if (held[1] != '[') {
        return false;
    }
    if (rest.starts_with('?')) { // the device attributes, the largest sixel image
        return only_numbers(rest.substr(1));
    }
    // The cell size: "ESC [ 6 ; height ; width t".
    return std::string_view("6;").starts_with(rest) ||
           (rest.starts_with("6;") && only_numbers(rest.substr(2)));
}

} // namespace tovek
