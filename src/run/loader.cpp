/*
 * Turns a program's text into the line store and its label, drill and variable tables, then has it
 * decoded. `load_program` opens the file on channel 1, and `load_file` feeds it line by line to
 * `load_line`. A ".copy" line leads back into `load_file` on a channel of its own, so copied lines
 * land in the store where the ".copy" stood, and copies can nest. With `line_origins` set, a
 * second read loop also notes the file and line each stored line came from.
 */
#include "run/loader.hpp"

#include "language/file_search.hpp"
#include "language/variables.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"
#include "run/decoding.hpp"

namespace tovek {

namespace {
constexpr int highest_line_number = 32767;

// Text of nothing but blanks becomes empty: the search gives npos, and npos + 1 wraps round to 0.
// Tabs are kept.
void remove_trailing_blanks(std::string& text) {
    text.erase(text.find_last_not_of(' ') + 1);
}

void store_line(Interpreter& state, const std::string& text) {
    if (state.line_count() == highest_line_number) {
        throw Failure(error::overflow);
    }
    state.line_store.push_back(text);
}

// The load of a lesson check: as `load_file`, noting where each line was read. The pieces of a
// line longer than a lesson line holds share its number.
void load_file_noting_places(Interpreter& state, int channel, LineOrigins& origins) {
    Channels& channels = state.machine.channels;
    if (channel == 1) {
        origins.files.push_back(state.program_file); // a copied file is named as it opens
    }
    // Fixed before the first read: a nested ".copy" adds names to `files`, yet the lines after it
    // still belong to this file.
    const int file = static_cast<int>(origins.files.size()) - 1;
    int file_line = 0;
    bool piece_follows = false;
    do {
        // also where a read that fails is said
        origins.reading = {file, piece_follows ? file_line : file_line + 1, piece_follows};
        origins.reading_text.clear();
        std::string load_text = channels.read_line(channel);
        origins.reading_text = load_text;
        file_line = origins.reading.line;
        piece_follows = channels.piece_follows(channel);
        origins.reading.piece = origins.reading.piece || piece_follows;
        remove_trailing_blanks(load_text);
        load_line(state, std::move(load_text));
        if (origins.lines.size() < state.line_store.size()) {
            origins.lines.push_back(origins.reading); // stored, not dropped or copied
        }
    } while (!channels.at_end(channel));
}
} // namespace

void load_program(Interpreter& state) {
    state.signed_on = true; // from here on every failure ends in the fatal error report
    if (state.line_origins) {
        *state.line_origins = LineOrigins{}; // a new program's lines, from its own files
    }
    open_program(state);
    state.machine.host.on_program_opened(state.program_file);
    load_file(state, 1);
    state.machine.channels.close_file(1);
    decode_program(state);
    ++state.current_line;
}

void load_file(Interpreter& state, int channel) {
    if (state.line_origins) {
        load_file_noting_places(state, channel, *state.line_origins);
        return;
    }
    Channels& channels = state.machine.channels;
    do {
        std::string load_text = channels.read_line(channel);
        remove_trailing_blanks(load_text);
        load_line(state, std::move(load_text));
    } while (!channels.at_end(channel));
}

bool copies_file(std::string_view load_text) {
    return load_text.starts_with(".copy");
}

bool defines_drill(std::string_view load_text) {
    return load_text.starts_with(".define");
}

void load_line(Interpreter& state, std::string load_text) {
    const std::string as_read = load_text;
    // A line of only tabs is emptied here, then gets its text back from `as_read` below.
    load_text.erase(0, load_text.find_first_not_of(" \t"));
    if (load_text.starts_with("%")) {
        return; // a load-time comment takes no line number
    }
    if (load_text.starts_with(".if")) {
        load_text = collapse_blanks(load_text);
    }
    if (copies_file(load_text)) {
        load_copy_file(state, load_text);
        return;
    }
    if (!load_text.starts_with(".") && !load_text.starts_with(":")) {
        load_text = as_read; // text keeps its indentation
    }
    // Stored before the tables are filled, so that `line_count()` already counts this line:
    // ":start" as the twelfth line is entered as "start" with 12.
    store_line(state, load_text);
    if (load_text.starts_with(".<")) {
        register_variable(state, load_text);
    }
    if (load_text.find(".acc") != std::string::npos && load_text.find('<') != std::string::npos) {
        register_variable(state, load_text);
    }
    if (load_text.starts_with(":")) {
        state.label_table.push_back({load_text.substr(1), state.line_count()});
    }
    if (defines_drill(load_text)) {
        state.drill_table.push_back({without_first(load_text, 8), state.line_count()});
    }
}

// A run of blanks is written as one only once another character follows, so blanks at the end
// vanish: ".if   a  b " gives ".if a b".
std::string collapse_blanks(const std::string& load_text) {
    std::string collapsed;
    int pending_blanks = 0;
    for (char c : load_text) {
        if (pending_blanks > 0 && c != ' ') {
            collapsed += ' ';
            pending_blanks = 0;
        }
        if (c == ' ') {
            ++pending_blanks;
        } else {
            collapsed += c;
        }
    }
    return collapsed;
}

void load_copy_file(Interpreter& state, const std::string& load_text) {
    ++state.file_channel;
    std::string copy_file = without_first(load_text, 6);
    try {
        open_along_path(state, state.file_channel, copy_file);
    } catch (const Failure& failure) {
        LineOrigins* origins = state.line_origins;
        if (!origins || !origins->past_missing_copies ||
            failure.number() != error::file_not_found) {
            throw;
        }
        // The copy is passed over, so its channel number is given back; the count noted is of the
        // lines stored before it.
        --state.file_channel;
        origins->missing_copies.push_back(
            {origins->reading, without_first(load_text, 6), state.line_count()});
        return;
    }
    if (state.line_origins) {
        // Added before the load, which takes the last name in `files` as its own.
        state.line_origins->files.push_back(copy_file);
    }
    load_file(state, state.file_channel);
    state.machine.channels.close_file(state.file_channel);
    --state.file_channel;
}

} // namespace tovek
