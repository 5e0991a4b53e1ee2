#include "run/dispatch.hpp"

#include "language/answers.hpp"
#include "language/blocks.hpp"
#include "language/calls.hpp"
#include "language/counters.hpp"
#include "language/drills.hpp"
#include "language/jumps.hpp"
#include "language/pager.hpp"
#include "language/record_sheet.hpp"
#include "language/screen_control.hpp"
#include "language/text_lines.hpp"
#include "language/variables.hpp"

#include <algorithm>
#include <array>

namespace tovek {

namespace {
// The decoders of lines whose executors take everything from the line's text as it runs, and
// of lines that have nothing to read.
bool read_as_it_runs(Interpreter&, std::string_view, DecodedLine&) {
    return false;
}

bool nothing_to_read(Interpreter&, std::string_view, DecodedLine&) {
    return true;
}

// In the order the words are compared; all differ, so a lookup by word finds the same.
constexpr std::array<Command, 26> dispatch_table = {{
    {".mon", decode_mon, execute_mon},
    {".mod", decode_mod, execute_mod},
    {".scr", read_as_it_runs, execute_scr},
    {".pos", decode_pos, execute_pos},
    {".acc", read_as_it_runs, execute_acc},
    {".def", nothing_to_read, execute_def}, // also how a ".define" line is met as it runs
    {".els", nothing_to_read, execute_els},
    {".exa", nothing_to_read, execute_exa},
    {".end", read_as_it_runs, execute_end},
    {".exi", nothing_to_read, execute_exi},
    {".fee", decode_fee, execute_fee},
    {".got", decode_got, execute_got},
    {".if ", decode_if, execute_if},
    {".inc", decode_counter_change, execute_inc},
    {".dec", decode_counter_change, execute_dec},
    {".key", nothing_to_read, execute_key},
    {".cas", decode_cas, execute_cas},
    {".mar", nothing_to_read, execute_mar},
    {".mat", read_as_it_runs, execute_mat},
    {".per", decode_per, execute_per},
    {".pri", decode_pri, execute_pri},
    {".cle", nothing_to_read, execute_cle},
    {".tex", read_as_it_runs, execute_tex},
    {".ran", decode_ran, execute_ran},
    {".cal", read_as_it_runs, execute_cal},
    {".sto", read_as_it_runs, execute_sto}, // a return loads the caller: the report shows this line
}};

// Words whose fifth character makes them commands of their own, looked at before the words of
// four; a ".res" line of no such form is text, like any unknown word.
constexpr std::array<Command, 3> five_character_words = {{
    {".endd", nothing_to_read, execute_endd},
    {".rese", decode_rese, execute_rese},
    {".resp", read_as_it_runs, execute_resp},
}};

constexpr Command label_line{"", nothing_to_read, execute_label};
constexpr Command assignment_line{"", read_as_it_runs, execute_assignment};
constexpr Command empty_line{"", nothing_to_read, execute_empty_line};
constexpr Command text_line{"", decode_text_line, execute_text_line};

// The four characters of a command word as one number, so the table can be searched by it.
constexpr uint32_t packed_word(std::string_view word) {
    return static_cast<uint32_t>(static_cast<uint8_t>(word[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(word[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(word[2])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(word[3]));
}

struct WordKey {
    uint32_t key;
    const Command* command;
};

constexpr auto commands_by_word = [] {
    std::array<WordKey, dispatch_table.size()> sorted{};
    for (std::size_t i = 0; i < dispatch_table.size(); ++i) {
        sorted[i] = {packed_word(dispatch_table[i].word), &dispatch_table[i]};
    }
    std::sort(sorted.begin(), sorted.end(),
              [](const WordKey& a, const WordKey& b) { return a.key < b.key; });
    return sorted;
}();
} // namespace

const Command* command_for_word(std::string_view word) {
    if (word.size() < 4 || word[0] != '.') {
        return nullptr;
    }
    uint32_t key = packed_word(word);
    auto found = std::lower_bound(commands_by_word.begin(), commands_by_word.end(), key,
                                  [](const WordKey& entry, uint32_t k) { return entry.key < k; });
    return found != commands_by_word.end() && found->key == key ? found->command : nullptr;
}

const Command& command_of(std::string_view line) {
    if (line.starts_with(':')) {
        return label_line;
    }
    if (line.starts_with(".<")) {
        return assignment_line;
    }
    for (const Command& command : five_character_words) {
        if (line.starts_with(command.word)) {
            return command;
        }
    }
    if (const Command* command = command_for_word(line.substr(0, 4))) {
        return *command;
    }
    return line.empty() ? empty_line : text_line;
}

} // namespace tovek
