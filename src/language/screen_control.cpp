#include "language/screen_control.hpp"

#include "language/failure_words.hpp"
#include "language/file_search.hpp"
#include "machine/failure.hpp"
#include "machine/screen_image.hpp"
#include "machine/text.hpp"
#include "state/lesson_error.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace tovek {

namespace {
// A screen image is named by all that follows the line's first "=", or else the whole line.
std::string screen_image_named(std::string_view line) {
    std::size_t equals = line.find('=');
    return std::string(equals == std::string_view::npos ? line : line.substr(equals + 1));
}

// The column right after the first `mark`; column 1 when the line has none.
int column_after(std::string_view line, char mark) {
    std::size_t found = line.find(mark);
    return found == std::string_view::npos ? 1 : static_cast<int>(found) + 2;
}

struct ModeWord {
    std::string_view word;
    ScreenMode mode;
    std::optional<ScreenMode> then_mode;
};

// "TEXT" passes through 640 x 200 so that text mode is always set afresh, in 80 columns.
constexpr std::array<ModeWord, 4> mode_words = {{
    {"TEXT", ScreenMode::graphics_640x200, ScreenMode::text},
    {"MEDG", ScreenMode::graphics_320x200, std::nullopt},
    {"HIGR", ScreenMode::graphics_640x200, std::nullopt},
    {"SUPR", ScreenMode::graphics_640x480, std::nullopt},
}};

// Every character from `column` up to the next `end` counts as a digit, a non-digit as 0; the
// character at `column` is taken even when it is `end`. Leaves `column` at that `end`. A line
// without one would be scanned past its end until the position overflows: error 5 at once.
int16_t digits_until(std::string_view line, int& column, char end) {
    std::size_t stop = line.find(end, static_cast<std::size_t>(column));
    if (stop == std::string_view::npos) {
        throw Failure(error::illegal_function_call);
    }
    int value = 0;
    do {
        value = value * 10 + std::max(digit_value(character_at(line, column)), 0);
        if (value > 32767) {
            throw Failure(error::overflow);
        }
        ++column;
    } while (static_cast<std::size_t>(column) <= stop);
    return static_cast<int16_t>(value);
}

} // namespace

bool decode_mon(Interpreter&, std::string_view line, DecodedLine& into) {
    int column = column_after(line, '=');
    while (character_at(line, column) == ' ') {
        ++column;
    }
    into.form = to_upper(mid_chars(line, column, 4)) == "MONO" ? 1 : 0;
    return true;
}

int execute_mon(Interpreter& state, const DecodedLine& line, int number) {
    state.image_memory = line.form == 1 ? ImageMemory::mono : ImageMemory::colour;
    return number + 1;
}

// The mode word's place in `mode_words`; a word that is none is said with the line's text as it
// runs.
bool decode_mod(Interpreter&, std::string_view line, DecodedLine& into) {
    std::string word = to_upper(mid_chars(line, column_after(line, '='), 4));
    for (std::size_t place = 0; place < mode_words.size(); ++place) {
        if (mode_words[place].word == word) {
            into.form = static_cast<uint8_t>(place);
            return true;
        }
    }
    into.form = static_cast<uint8_t>(mode_words.size());
    return false;
}

int execute_mod(Interpreter& state, const DecodedLine& line, int number) {
    Screen& screen = state.machine.screen;
    if (line.form >= mode_words.size()) {
        end_with_message(state, {"Invalid mode selected -- ", state.line_text});
    }
    const ModeWord& mode_word = mode_words[line.form];
    screen.set_screen_mode(mode_word.mode);
    if (mode_word.then_mode) {
        screen.set_screen_mode(*mode_word.then_mode);
    }
    return number + 1;
}

int execute_cle(Interpreter& state, const DecodedLine&, int number) {
    state.machine.screen.clear_screen();
    return number + 1;
}

namespace {
// Before any ".mon" chose one, images go to the memory of the display this machine has.
Adapter memory_for_images(const Interpreter& state) {
    switch (state.image_memory) {
    case ImageMemory::mono:
        return Adapter::mono;
    case ImageMemory::colour:
        return Adapter::colour;
    case ImageMemory::unchosen:
        break;
    }
    return state.machine.screen.adapter();
}
} // namespace

int execute_scr(Interpreter& state, const DecodedLine&, int number) {
    std::string screen_file = screen_image_named(state.line_text);
    Channels& channels = state.machine.channels;
    open_along_path(state, 1, screen_file, FileContent::bytes);
    std::optional<std::size_t> length =
        screen_image::memory_length(channels.read_bytes(1, screen_image::header_size));
    if (!length) {
        throw Failure(error::bad_file_mode);
    }
    std::string image = channels.read_bytes(1, *length);
    channels.close_file(1);
    state.machine.screen.load_screen_image(memory_for_images(state), image);
    return number + 1;
}

namespace {
// The row and the column, as the run and the check read them.
void read_position(std::string_view line, DecodedLine& into) {
    int column = column_after(line, '(');
    into.amount = digits_until(line, column, ',');
    ++column;
    into.target = digits_until(line, column, ')');
}
} // namespace

// A line whose digits cannot be read fails as it runs.
bool decode_pos(Interpreter&, std::string_view line, DecodedLine& into) {
    read_position(line, into);
    return true;
}

int execute_pos(Interpreter& state, const DecodedLine& line, int number) {
    state.machine.screen.locate(line.amount, line.target);
    return number + 1;
}

namespace {
std::string no_such_mode(int error) {
    return error == error::illegal_function_call
               ? "the display has no such mode (a monochrome adapter has only its text)"
               : "";
}
} // namespace

void check_mod(LineCheck& check) {
    if (check.decoded.form >= mode_words.size()) {
        check.say(Severity::error, "unknown-mode",
                  "'" + check.text +
                      "' names no display mode: the run ends with Invalid mode "
                      "selected");
    }
}

void check_scr(LineCheck& check) {
    check_file_named(check, screen_image_named(check.text), "screen image");
}

void mod_changes(const Interpreter&, const DecodedLine& line, int, KnownChanges& changes) {
    if (line.form < mode_words.size()) {
        changes.sets_mode(line.form);
    }
}

namespace {
// The cursor's rows are 1 to 25 in every mode; the 320x200 mode has 40 columns, the others 80.
constexpr int rows_of_every_mode = 25;
int columns_of_mode(std::size_t mode) {
    return mode_words[mode].mode == ScreenMode::graphics_320x200 ? 40 : 80;
}
} // namespace

void check_pos(LineCheck& check) {
    if (check.text.find(',') == std::string::npos || check.text.find(')') == std::string::npos) {
        check.say(Severity::error, "pos-without-mark",
                  "'.pos' wants the row after '(', a ',' and the column before ')'");
        return;
    }
    DecodedLine read;
    try {
        read_position(check.text, read);
    } catch (const Failure&) {
        check.say(Severity::error, "position-too-large",
                  "the row or the column is past 32767: the run ends with an overflow");
        return;
    }
    const int row = read.amount;
    const int column = read.target;
    for (std::size_t mode = 0; mode < mode_words.size(); ++mode) {
        const int columns = columns_of_mode(mode);
        const WayFact in_mode = check.in_mode(static_cast<int>(mode));
        if (in_mode.known == Known::no ||
            (row >= 1 && row <= rows_of_every_mode && column >= 1 && column <= columns)) {
            continue;
        }
        check.say(Severity::error, "position-outside-screen",
                  "'.pos' reads row " + std::to_string(row) + ", column " + std::to_string(column) +
                      " (each character between '(' and ')' counts "
                      "as a digit, a blank as 0): the " +
                      std::string(mode_words[mode].word) +
                      " mode has rows 1 to 25 and columns 1 to " + std::to_string(columns) +
                      ", so the run ends with error 5" +
                      (in_mode.known == Known::either ? " on the way " + in_mode.way : ""));
        return;
    }
}

std::string mon_cause(const Interpreter&, int error) {
    return no_such_mode(error);
}

std::string mod_cause(const Interpreter& state, int error) {
    if (error == language_message) {
        return "no display mode is named " +
               quoted(written_name(state.stored_line(state.current_line), '='));
    }
    return no_such_mode(error);
}

std::string scr_cause(const Interpreter& state, int error) {
    if (error == error::bad_file_mode) {
        return "the file is no screen image: a saved screen begins with the byte FDh (tovek "
               "--make-screen makes one of a picture)";
    }
    if (error != error::file_not_found) {
        return "";
    }
    const std::string& line = state.stored_line(state.current_line);
    std::size_t equals = line.find('=');
    NameOnLine name =
        equals == std::string::npos
            ? NameOnLine{"", state.search_name, 1}
            : NameOnLine{written_name(line, '='), state.search_name, static_cast<int>(equals) + 2};
    return missing_file_words(state, "screen image", name);
}

std::string pos_cause(const Interpreter& state, int error) {
    if (error != error::illegal_function_call) {
        return "";
    }
    return "the position is outside the screen: rows 1 to 25, columns 1 to " +
           std::to_string(state.machine.screen.width());
}

} // namespace tovek
