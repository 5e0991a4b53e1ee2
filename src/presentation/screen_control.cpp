#include "presentation/screen_control.hpp"

#include "chaining/file_search.hpp"
#include "console/failure.hpp"
#include "console/text.hpp"

#include <algorithm>
#include <array>
#include <optional>

namespace tovek {

namespace {

// The column right after the first `mark`; column 1 when the line has none.
int column_after(std::string_view line, char mark) {
    std::size_t found = line.find(mark);
    return found == std::string_view::npos ? 1 : static_cast<int>(found) + 2;
}

struct ModeWord {
    std::string_view word;
    int mode;
    std::optional<int> then_mode;
};

// "TEXT" passes through mode 2 so that text mode is always set afresh, in 80 columns.
constexpr std::array<ModeWord, 4> mode_words = {{
    {"TEXT", 2, 0},
    {"MEDG", 1, std::nullopt},
    {"HIGR", 2, std::nullopt},
    {"SUPR", 11, std::nullopt},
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

void execute_mon(Interpreter& state) {
    const std::string& line = state.line_text;
    int column = column_after(line, '=');
    while (character_at(line, column) == ' ') {
        ++column;
    }
    bool mono = to_upper(mid_chars(line, column, 4)) == "MONO";
    state.image_memory = mono ? ImageMemory::mono : ImageMemory::colour;
    ++state.current_line;
}

void execute_mod(Interpreter& state) {
    Screen& screen = state.machine.screen;
    std::string word = to_upper(mid_chars(state.line_text, column_after(state.line_text, '='), 4));
    for (const ModeWord& mode_word : mode_words) {
        if (mode_word.word == word) {
            screen.set_screen_mode(mode_word.mode);
            if (mode_word.then_mode) {
                screen.set_screen_mode(*mode_word.then_mode);
            }
            ++state.current_line;
            return;
        }
    }
    screen.print_text("Invalid mode selected -- " + state.line_text);
    screen.print_line_end();
    end_run(state, RunStatus::lesson_error);
}

// Before any ".mon" the image goes to the colour memory, the display this machine has.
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

void execute_scr(Interpreter& state) {
    state.path_position = 0;
    std::size_t equals = state.line_text.find('=');
    std::string screen_file =
        equals == std::string::npos ? state.line_text : state.line_text.substr(equals + 1);
    state.search_name = screen_file;
    Channels& channels = state.machine.channels;
    for (;;) {
        try {
            channels.open_file(1, screen_file, OpenMode::input);
            break;
        } catch (const Failure& failure) {
            recover_screen_open(state, failure.number(), screen_file);
        }
    }
    std::string header = channels.read_bytes(1, 7);
    if (header.size() < 7 || static_cast<uint8_t>(header[0]) != 0xFD) {
        throw Failure(error::bad_file_mode);
    }
    std::size_t length = static_cast<uint8_t>(header[5]) | static_cast<uint8_t>(header[6]) << 8;
    std::string image = channels.read_bytes(1, length);
    channels.close_file(1);
    state.machine.screen.load_screen_image(memory_for_images(state), image);
    ++state.current_line;
}

void execute_pos(Interpreter& state) {
    const std::string& line = state.line_text;
    int column = column_after(line, '(');
    int16_t row = digits_until(line, column, ',');
    ++column;
    int16_t at_column = digits_until(line, column, ')');
    state.machine.screen.locate(row, at_column);
    ++state.current_line;
}

} // namespace tovek
