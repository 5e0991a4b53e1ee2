/*
 * Looks up the terminal named by TERM in the terminal description database and gathers the answers
 * in one TerminalFacts. setupterm has to succeed first, because the capability queries read the
 * description it loads. Without a description the struct keeps its defaults, apart from the name
 * and the cursor addressing.
 */
#include "frontends/terminal/terminal_facts.hpp"

#include <array>
#include <cstdlib>
#include <string_view>
#include <term.h>
#include <utility>

namespace tovek {

namespace {
std::optional<std::string> capability(const char* name) {
    char* value = tigetstr(name);
    // tigetstr answers null for a capability the description lacks and -1 for a name that is not a
    // string capability; neither may reach std::string.
    if (value == nullptr || value == reinterpret_cast<char*>(-1)) {
        return std::nullopt;
    }
    return std::string(value);
}

std::vector<KeySequence> described_keys() {
    using namespace scan_code;
    const std::array<std::pair<const char*, uint8_t>, 20> keys = {{
        {"kf1", f1},           {"kf2", f1 + 1},        {"kf3", f1 + 2},     {"kf4", f1 + 3},
        {"kf5", f1 + 4},       {"kf6", f1 + 5},        {"kf7", f1 + 6},     {"kf8", f1 + 7},
        {"kf9", f1 + 8},       {"kf10", f10},          {"kcuu1", up_arrow}, {"kcud1", down_arrow},
        {"kcub1", left_arrow}, {"kcuf1", right_arrow}, {"khome", home},     {"kend", end},
        {"kpp", page_up},      {"knp", page_down},     {"kich1", insert},   {"kdch1", delete_key},
    }};
    std::vector<KeySequence> sequences;
    for (const auto& [name, scan_code] : keys) {
        if (std::optional<std::string> bytes = capability(name)) {
            sequences.push_back({*bytes, Key::without_character(scan_code)});
        }
    }
    return sequences;
}

// The title sequence (OSC 2), which the description names as a status line ("tsl") or as the
// extension "XT"; the multiplexers take it too, though their descriptions do not say so.
bool takes_titles(std::string_view name) {
    return capability("tsl").has_value() || tigetflag("XT") > 0 || name.starts_with("screen") ||
           name.starts_with("tmux");
}
} // namespace

TerminalFacts read_terminal_facts(int fd) {
    TerminalFacts facts;
    const char* name = std::getenv("TERM");
    facts.name = name ? name : "";
    int status = 0;
    // The status pointer makes setupterm return on failure; given null it would print a message
    // and exit the program.
    if (setupterm(nullptr, fd, &status) != 0) { // no description of $TERM
        facts.cursor_addressing = !facts.name.empty() && !facts.name.starts_with("dumb");
        return facts;
    }
    facts.cursor_addressing = capability("cup").has_value();
    facts.titles = takes_titles(facts.name);
    // With a description, a missing capability becomes an empty string, which replaces the
    // struct's built-in sequence.
    facts.enter_alternate_screen = capability("smcup").value_or("");
    facts.leave_alternate_screen = capability("rmcup").value_or("");
    facts.keypad_on = capability("smkx").value_or("");
    facts.keypad_off = capability("rmkx").value_or("");
    facts.key_sequences = described_keys();
    // tigetnum gives -1 when no count is described, so the optional then holds a negative number
    // instead of being empty.
    facts.colours = tigetnum("colors");
    return facts;
}

} // namespace tovek
