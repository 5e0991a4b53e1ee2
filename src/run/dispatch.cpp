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
// In the order the words are compared; all differ, so a lookup by word finds the same.
constexpr auto dispatch_table = std::to_array<const Command*>({
    &mon_command, &mod_command, &scr_command, &pos_command, &acc_command, &def_command,
    &els_command, &exa_command, &end_command, &exi_command, &fee_command, &got_command,
    &if_command,  &inc_command, &dec_command, &key_command, &cas_command, &mar_command,
    &mat_command, &per_command, &pri_command, &cle_command, &tex_command, &ran_command,
    &cal_command, &sto_command,
});

// Words whose fifth character makes them commands of their own, looked at before the words of
// four; a ".res" line of no such form is text, like any unknown word.
constexpr auto five_character_words = std::to_array<const Command*>({
    &endd_command,
    &rese_command,
    &resp_command,
});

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
        sorted[i] = {packed_word(dispatch_table[i]->word), dispatch_table[i]};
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
        return label_command;
    }
    if (line.starts_with(".<")) {
        return assignment_command;
    }
    for (const Command* command : five_character_words) {
        if (line.starts_with(command->word)) {
            return *command;
        }
    }
    if (const Command* command = command_for_word(line.substr(0, 4))) {
        return *command;
    }
    return line.empty() ? empty_line_command : text_line_command;
}

} // namespace tovek
