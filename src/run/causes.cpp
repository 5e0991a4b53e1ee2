#include "run/causes.hpp"

#include "language/file_search.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace tovek {

namespace {

bool loading(const Interpreter& state) {
    return state.current_line == 0;
}

// The line that was running, as the lesson holds it; empty while a program loads.
std::string running_line(const Interpreter& state) {
    return loading(state) ? std::string() : state.stored_line(state.current_line);
}

bool line_starts(const Interpreter& state, std::string_view word) {
    return running_line(state).starts_with(word);
}

// The words after a line's command word, as the author typed them.
std::string written_name(std::string_view line, char after) {
    std::size_t start = line.find(after);
    if (start == std::string_view::npos) {
        return "";
    }
    std::size_t first = line.find_first_not_of(' ', start + 1);
    return first == std::string_view::npos ? "" : std::string(line.substr(first));
}

// "the text file 'X' was not found", and when the line's columns read another name than
// the one written, both.
std::string missing_file_words(const Interpreter& state, std::string_view kind, char after,
                               int column) {
    std::string line = running_line(state);
    std::string written = written_name(line, after);
    std::string words =
        "the " + std::string(kind) + " " + quoted(state.search_name) + " was not found";
    if (!written.empty() && written != state.search_name) {
        words += " (the line names " + quoted(written) + ", but the name is read from column " +
                 std::to_string(column) + " on: " + quoted(state.search_name) +
                 "; is a blank too few or too many?)";
    }
    return words + "; " + names_tried_in_words(state);
}

std::string file_not_found(const Interpreter& state) {
    if (line_starts(state, ".tex")) {
        return missing_file_words(state, "text file", ' ', 11);
    }
    if (line_starts(state, ".scr")) {
        return "the screen image " + quoted(state.search_name) + " was not found; " +
               names_tried_in_words(state);
    }
    bool program_opened = state.line_origins && !state.line_origins->files.empty();
    if (loading(state) && !program_opened) {
        return "the called program " + quoted(state.program_name) + " was not found; " +
               names_tried_in_words(state);
    }
    if (loading(state)) {
        return "the copied file " + quoted(state.search_name) + " was not found; " +
               names_tried_in_words(state);
    }
    return "a file was not found; " + names_tried_in_words(state);
}

// Whether a "<" on the line has no ">" after it.
bool reference_left_open(const Interpreter& state) {
    std::string line = running_line(state);
    std::size_t opening = line.rfind('<');
    return opening != std::string::npos && line.find('>', opening) == std::string::npos;
}

std::string outside_the_screen(const Interpreter& state) {
    return "the position is outside the screen: rows 1 to 25, columns 1 to " +
           std::to_string(state.machine.screen.width());
}

// One cause: the error number it explains, the command word of the line it applies to (empty:
// any line), a test beyond those (none: always), and its words. The first that fits is taken.
struct Cause {
    int error;
    std::string_view word;
    bool (*applies)(const Interpreter& state);
    std::string (*words)(const Interpreter& state);
};

template <std::size_t N> constexpr auto text(const char (&words)[N]) {
    return std::string(words, N - 1);
}

const auto causes = std::to_array<Cause>({
    {error::file_not_found, "", nullptr, file_not_found},
    {error::illegal_function_call, "", reference_left_open,
     [](const Interpreter&) {
         return text("a \"<\" with no \">\" after it: the variable's name is not closed");
     }},
    {error::illegal_function_call, ".pos", nullptr, outside_the_screen},
    {error::illegal_function_call, ".if ",
     [](const Interpreter& state) { return state.if_depth == deepest_block; },
     [](const Interpreter&) {
         return text("too many open blocks: ten .if blocks are open already (a .goto out of an "
                     ".if block leaves that block open)");
     }},
    {error::illegal_function_call, ".def", nullptr,
     [](const Interpreter&) { return text("the drill has no .end line after its .define"); }},
    {error::illegal_function_call, ".mo", nullptr,
     [](const Interpreter&) {
         return text("the display has no such mode (a monochrome adapter has only its text)");
     }},
    {error::illegal_function_call, ".sto", nullptr,
     [](const Interpreter&) { return text("the call stack file is damaged"); }},
    {error::illegal_function_call, "", loading,
     [](const Interpreter&) {
         return text("a .define or .copy line with no name after it, as the lesson loads");
     }},
    {error::illegal_function_call, "", nullptr,
     [](const Interpreter&) {
         return text("a value out of range (a count, a position, a colour or a mode)");
     }},
    {error::overflow, "", loading,
     [](const Interpreter&) { return text("the lesson has more lines than can be numbered"); }},
    {error::overflow, "", nullptr,
     [](const Interpreter&) { return text("a number that does not fit in -32768 to 32767"); }},
    {error::input_past_end, ".sto", nullptr,
     [](const Interpreter&) { return text("the call stack file ends too early"); }},
    {error::input_past_end, ".tex", nullptr,
     [](const Interpreter&) { return text("the text file is empty"); }},
    {error::input_past_end, "", loading,
     [](const Interpreter&) { return text("the file is empty: it holds no line at all"); }},
    {error::input_past_end, "", nullptr,
     [](const Interpreter&) { return text("a file was read past its end"); }},
    {error::bad_file_name, ".mar", nullptr,
     [](const Interpreter&) { return text("no .response named a record sheet before .mark"); }},
    {error::bad_file_name, ".cal",
     [](const Interpreter& state) {
         return state.program_file.find('"') != std::string::npos ||
                running_line(state).find('"') != std::string::npos;
     },
     [](const Interpreter&) {
         return text("the program's name holds a \", which a call stack file cannot keep");
     }},
    {error::bad_file_name, "", nullptr,
     [](const Interpreter&) { return text("the file's name is empty"); }},
    {error::too_many_files, ".cal", nullptr,
     [](const Interpreter&) { return text("calls nested too deep: ten calls are open already"); }},
    {error::too_many_files, "", nullptr,
     [](const Interpreter&) {
         return text("too many files open: each level of .copy keeps one open (does a file copy "
                     "itself?)");
     }},
    {error::access_denied, ".cal", nullptr,
     [](const Interpreter&) { return text("the folder of the call stack files is not writable"); }},
    {error::access_denied, ".sto", nullptr,
     [](const Interpreter&) { return text("the call stack file cannot be read or removed"); }},
    {error::access_denied, ".mar", nullptr,
     [](const Interpreter&) { return text("the record sheet cannot be written"); }},
    {error::access_denied, "", nullptr, [](const Interpreter&) { return text("access denied"); }},
    {error::path_not_found, "", nullptr,
     [](const Interpreter&) { return text("a folder on the way to the file does not exist"); }},
});

std::string cause_in_words(const Interpreter& state, int error) {
    for (const Cause& cause : causes) {
        if (cause.error == error && line_starts(state, cause.word) &&
            (!cause.applies || cause.applies(state))) {
            return cause.words(state);
        }
    }
    return "error " + std::to_string(error) + " of the PC's file and number services";
}

// The name a language message looked for: the first reference on the line that names no
// variable.
std::string unknown_variable(const Interpreter& state) {
    std::string line = running_line(state);
    for (std::size_t opening = line.find('<'); opening != std::string::npos;
         opening = line.find('<', opening + 1)) {
        std::size_t closing = line.find('>', opening + 1);
        if (closing == std::string::npos) {
            break;
        }
        std::string name = line.substr(opening + 1, closing - opening - 1);
        if (!state.variable_numbers.contains(name)) {
            return "no variable is named " + quoted(name) + " (names count letter case and blanks)";
        }
    }
    return "the variable's name is not valid";
}

// Each language message by its fixed words, and the cause said plainly.
struct MessageCause {
    std::string_view fixed_words;
    std::string (*words)(const Interpreter& state, const std::vector<std::string>& pieces);
};

const auto message_causes =
    std::to_array<MessageCause>({
        {" -- LABEL NAME NOT FOUND ",
         [](const Interpreter&, const std::vector<std::string>& pieces) {
             return "no label is named " + quoted(pieces[0]) +
                    " (names count letter case and blanks)";
         }},
        {" -- NOT A VALID DRILL NAME",
         [](const Interpreter&, const std::vector<std::string>& pieces) {
             return "no drill is named " + quoted(pieces[0]) +
                    " (names count letter case and blanks)";
         }},
        {" -- .end FOUND WITHOUT CORRESPONDING DEFINE",
         [](const Interpreter&, const std::vector<std::string>&) {
             return text("an .end with no running drill to end");
         }},
        {"*** FATAL ERROR - NO .enddo FOUND FOR IF CLAUSE",
         [](const Interpreter&, const std::vector<std::string>&) {
             return text("the .if block has no .enddo after it");
         }},
        {"** INVALID VARIABLE NAMED **",
         [](const Interpreter& state, const std::vector<std::string>&) {
             return unknown_variable(state);
         }},
        {"** INVALID VARIABLE NAME **",
         [](const Interpreter& state, const std::vector<std::string>&) {
             return unknown_variable(state);
         }},
        {"Invalid mode selected -- ",
         [](const Interpreter& state, const std::vector<std::string>&) {
             return "no display mode is named " + quoted(written_name(running_line(state), '='));
         }},
    });

} // namespace

std::string place_in_words(const Interpreter& state) {
    const LineOrigins* origins = state.line_origins;
    bool on_a_line = state.current_line >= 1; // a damaged call stack file can say otherwise
    if (origins && !loading(state) && on_a_line &&
        state.current_line <= static_cast<int>(origins->lines.size())) {
        const LineOrigins::Place& place = origins->lines[state.current_line - 1];
        return origins->files[place.file] + ", line " + std::to_string(place.line);
    }
    if (origins && loading(state) && !origins->files.empty()) {
        const LineOrigins::Place& place = origins->reading;
        return origins->files[place.file] + ", line " + std::to_string(place.line) +
               ", as the lesson loads";
    }
    if (loading(state)) {
        // Nothing of the program has opened: the line that asked for it says where.
        bool returning = state.line_text.starts_with(".sto");
        return (returning ? "returning to " : "calling ") + quoted(state.program_name);
    }
    if (!on_a_line) {
        return state.program_file;
    }
    return state.program_file + ", line " + std::to_string(state.current_line);
}

std::string failure_diagnostic(const Interpreter& state, int error, const std::string& host_words) {
    std::string line = running_line(state);
    if (loading(state)) {
        // The line the loader was reading, once the program has opened; before, the line
        // that asked for the program.
        const LineOrigins* origins = state.line_origins;
        bool reading = origins && !origins->files.empty();
        line = reading ? origins->reading_text : state.line_text;
    }
    std::string words = place_in_words(state) + ": ";
    if (!line.empty()) {
        words += "\"" + line + "\": ";
    }
    words += "error " + std::to_string(error) + ", " + cause_in_words(state, error);
    if (!host_words.empty() && error != error::file_not_found) {
        words += " (" + host_words + ")";
    }
    return words;
}

std::string message_diagnostic(const Interpreter& state) {
    const std::vector<std::string>& pieces = state.language_message;
    std::string words = place_in_words(state) + ": \"" + running_line(state) + "\": ";
    for (const MessageCause& cause : message_causes) {
        bool fits = std::any_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
            return piece == cause.fixed_words;
        });
        if (fits) {
            return words + cause.words(state, pieces);
        }
    }
    return words + "the lesson ended with a message of its language";
}

} // namespace tovek
