#include "frontends/terminal/terminal_facts.hpp"

#include <array>
#include <string_view>
#include <term.h>
#include <utility>

namespace tovek {

namespace {
std::optional<std::string> capability(const char* name) {
    char* value = tigetstr(name);
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return std::nullopt;
    }
    return std::string(value);
}

std::vector<KeySequence> described_keys() {
    const std::array<std::pair<const char*, int>, 20> keys = {{
        {"kf1", 59},   {"kf2", 60},   {"kf3", 61},   {"kf4", 62},   {"kf5", 63},
        {"kf6", 64},   {"kf7", 65},   {"kf8", 66},   {"kf9", 67},   {"kf10", 68},
        {"kcuu1", 72}, {"kcud1", 80}, {"kcub1", 75}, {"kcuf1", 77}, {"khome", 71},
        {"kend", 79},  {"kpp", 73},   {"knp", 81},   {"kich1", 82}, {"kdch1", 83},
    }};
    std::vector<KeySequence> sequences;
    for (const auto& [name, scan_code] : keys) {
        if (std::optional<std::string> bytes = capability(name)) {
            sequences.push_back({*bytes, {'\0', static_cast<char>(scan_code)}});
        }
    }
    return sequences;
}
} // namespace

TerminalFacts read_terminal_facts(int fd) {
    TerminalFacts facts;
    int status = 0;
    if (setupterm(nullptr, fd, &status) != 0) { // no description of $TERM
        return facts;
    }
    facts.enter_alternate_screen = capability("smcup").value_or("");
    facts.leave_alternate_screen = capability("rmcup").value_or("");
    facts.keypad_on = capability("smkx").value_or("");
    facts.keypad_off = capability("rmkx").value_or("");
    facts.key_sequences = described_keys();
    facts.colours = tigetnum("colors");
    return facts;
}

} // namespace tovek
