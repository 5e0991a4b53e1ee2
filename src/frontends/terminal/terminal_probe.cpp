/*
 * Asks the terminal what it can show and separates its replies from keys pressed meanwhile, as
 * both arrive on the same input. ask_terminal sends the queries, then feeds whatever it reads to
 * an AnswerReader until the device attributes arrive, time runs out or reading fails. The reader
 * passes plain text on as typed and judges each escape sequence at the front of its pending bytes,
 * recording and removing those it takes for answers. finish must come last, as it hands over the
 * bytes still waiting.
 */
#include "frontends/terminal/terminal_probe.hpp"

#include <cerrno>
#include <charconv>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace tovek {

namespace {
constexpr char escape = '\x1b';
constexpr std::size_t longest_string = 4096; // an "answer" longer than this was typed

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

// The end of a string sequence (APC, DCS, OSC) that starts at 0: just after its ST or BEL.
std::optional<std::size_t> string_end(std::string_view bytes) {
    for (std::size_t at = 2; at < bytes.size(); ++at) {
        if (bytes[at] == '\a') {
            return at + 1;
        }
        // An escape as the last byte may be half of an ST, so no end is reported until its
        // backslash arrives.
        if (bytes[at] == escape && at + 1 < bytes.size() && bytes[at + 1] == '\\') {
            return at + 2;
        }
    }
    return std::nullopt;
}
} // namespace

const std::string_view terminal_queries = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\" // pictures
                                          "\x1b[16t"     // the cell size in pixels
                                          "\x1b[?2;1;0S" // the largest sixel image
                                          "\x1b[c";      // device attributes

// Relies on feed having brought an escape to the front of `pending_`. Answers are recorded here as
// a side effect, before feed removes their bytes.
std::optional<std::size_t> AnswerReader::answer_length() {
    std::string_view bytes = pending_;
    // A lone escape may be the Escape key or the start of an answer; the next byte decides, or
    // finish does.
    if (bytes.size() < 2) {
        return std::nullopt;
    }
    if (bytes[1] == '_' || bytes[1] == 'P' || bytes[1] == ']') {
        std::optional<std::size_t> end = string_end(bytes);
        if (!end) {
            // Alt-P sends the same two bytes as the start of a DCS. The limit stops such a key
            // from holding back everything typed after it.
            return bytes.size() > longest_string ? std::optional<std::size_t>(0) : std::nullopt;
        }
        std::string_view content = bytes.substr(2, *end - 2);
        if (bytes[1] == '_' && content.starts_with("G") && content.find(";OK") != content.npos) {
            answers_.apc_pictures = true;
        }
        // Other strings are removed too, without being recorded or counted as typed.
        return end;
    }
    if (bytes[1] != '[') {
        return 0;
    }
    std::size_t at = 2;
    // Parameter bytes are digits, semicolons and markers such as '?'; the first byte outside this
    // range is taken as the final one.
    while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) {
        ++at;
    }
    if (at == bytes.size()) {
        return std::nullopt;
    }
    char final = bytes[at];
    bool private_marker = bytes[2] == '?';
    std::vector<int> numbers =
        numbers_of(bytes.substr(private_marker ? 3 : 2, at - (private_marker ? 3 : 2)));
    if (final == 'c' && private_marker) {
        // A VT200-class answer (62 and up) lists the features it has after its class.
        answers_.attributes_answered = true;
        // "?62;4;6" turns sixel on through the 4; in "?1;2" the class is below 62, so the rest is
        // not read as features.
        for (std::size_t index = 1; index < numbers.size() && numbers[0] >= 62; ++index) {
            answers_.sixel = answers_.sixel || numbers[index] == 4;
        }
        return at + 1;
    }
    if (final == 't' && !private_marker) {
        // The report gives height before width: "6;20;10" is a cell 10 wide and 20 high. Unusable
        // numbers leave the size unset, but the report is still removed.
        if (numbers.size() == 3 && numbers[0] == 6 && numbers[1] > 0 && numbers[2] > 0) {
            answers_.cell = PixelSize{numbers[2], numbers[1]};
        }
        return at + 1;
    }
    if (final == 'S' && private_marker) {
        // "?2;0;1000;800" is a success (the 0) with a limit 1000 wide and 800 high.
        if (numbers.size() == 4 && numbers[0] == 2 && numbers[1] == 0 && numbers[2] > 0 &&
            numbers[3] > 0) {
            answers_.sixel_limit = PixelSize{numbers[2], numbers[3]};
        }
        return at + 1;
    }
    return 0; // a key's sequence
}

void AnswerReader::feed(std::string_view bytes) {
    pending_ += bytes;
    for (;;) {
        std::size_t start = pending_.find(escape);
        // Without an escape, `start` is npos and both calls take the whole text.
        answers_.typed += pending_.substr(0, start);
        pending_.erase(0, start);
        if (pending_.empty()) {
            return;
        }
        std::optional<std::size_t> length = answer_length();
        if (!length) {
            return;
        }
        // Only the escape moves over; the rest of a key's sequence follows as plain text on the
        // next round, so "\x1b[A" reaches `typed` whole and in order.
        if (*length == 0) {
            answers_.typed += escape;
            pending_.erase(0, 1);
        } else {
            pending_.erase(0, *length);
        }
    }
}

TerminalAnswers AnswerReader::finish() {
    answers_.typed += pending_;
    pending_.clear();
    return answers_;
}

TerminalAnswers ask_terminal(const TerminalSession& session, int input_fd,
                             std::chrono::milliseconds patience) {
    using Clock = std::chrono::steady_clock;
    session.write(terminal_queries);
    AnswerReader reader;
    // One deadline for the whole exchange, so a steady stream of keys cannot prolong it.
    Clock::time_point deadline = Clock::now() + patience;
    while (!reader.complete()) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            break;
        }
        pollfd watched{input_fd, POLLIN, 0};
        int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        // A signal cut the wait short; going round again works out the time left afresh.
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        char buffer[512];
        ssize_t got = ::read(input_fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (got <= 0) {
            break; // the terminal has gone; the first wait for a key says so
        }
        reader.feed(std::string_view(buffer, static_cast<std::size_t>(got)));
    }
    // However the loop ended, answers already in are kept and unfinished bytes become typed keys.
    return reader.finish();
}

} // namespace tovek
