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

// Whether the program a call or a return asks for has not opened: none of its lines is in.
// The line that asked for it is still `line_text`.
bool program_unopened(const Interpreter& state) {
    return state.line_store.empty() && (!state.line_origins || state.line_origins->files.empty());
}

bool returning(const Interpreter& state) {
    return state.line_text.starts_with(".sto");
}

// The line that was running, as the lesson holds it; empty while a program loads.
std::string running_line(const Interpreter& state) {
    return loading(state) ? std::string() : state.stored_line(state.current_line);
}

// The line the loader was reading, as the loader takes it (without the blanks and tabs before
// it and the blanks after it); empty before the program has opened.
std::string loaded_line(const Interpreter& state) {
    const LineOrigins* origins = state.line_origins;
    if (!origins || origins->files.empty()) {
        return "";
    }
    std::string line = origins->reading_text;
    line.erase(line.find_last_not_of(' ') + 1);
    line.erase(0, line.find_first_not_of(" \t"));
    return line;
}

// The line a failure is explained by: the running line, or the loader's.
std::string line_in_hand(const Interpreter& state) {
    return loading(state) ? loaded_line(state) : running_line(state);
}

bool line_starts(const Interpreter& state, std::string_view word) {
    return line_in_hand(state).starts_with(word);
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

// A name a line gives a file: as the author wrote it (the words after `after`) and as the
// command reads it, from `column` on.
struct NameOnLine {
    std::string written;
    std::string read;
    int column;
};

// "the text file 'X' was not found", and when the line's columns read another name than
// the one written, both.
std::string missing_file_words(const Interpreter& state, std::string_view kind,
                               const NameOnLine& name) {
    std::string words = "the " + std::string(kind) + " " + quoted(name.read) + " was not found";
    if (!name.written.empty() && name.written != name.read) {
        words += " (the line names " + quoted(name.written) +
                 ", but the name is read from column " + std::to_string(name.column) +
                 " on: " + quoted(name.read) + "; is a blank too few or too many?)";
    }
    return words + "; " + names_tried_in_words(state);
}

// A screen image is named by all that follows the line's first "=", or else the whole line.
NameOnLine screen_image_name(const Interpreter& state) {
    std::string line = running_line(state);
    std::size_t equals = line.find('=');
    if (equals == std::string::npos) {
        return {"", state.search_name, 1};
    }
    return {written_name(line, '='), state.search_name, static_cast<int>(equals) + 2};
}

std::string file_not_found(const Interpreter& state) {
    if (line_starts(state, ".tex")) {
        return missing_file_words(state, "text file",
                                  {written_name(running_line(state), ' '), state.search_name, 11});
    }
    if (line_starts(state, ".scr")) {
        return missing_file_words(state, "screen image", screen_image_name(state));
    }
    if (program_unopened(state)) {
        if (returning(state)) {
            return missing_file_words(state, "program to return to", {"", state.program_name, 0});
        }
        return missing_file_words(state, "called program",
                                  {written_name(state.line_text, ' '), state.program_name, 7});
    }
    if (loading(state)) {
        return missing_file_words(state, "copied file",
                                  {written_name(loaded_line(state), ' '), state.search_name, 7});
    }
    return "a file was not found; " + names_tried_in_words(state);
}

// Whether a "<" on the line has no ">" after it.
bool reference_left_open(const Interpreter& state) {
    std::string line = line_in_hand(state);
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
    {error::illegal_function_call, ".cal", nullptr,
     [](const Interpreter&) {
         return text("the .call line names no program: the name is read from column 7 on");
     }},
    {error::illegal_function_call, ".tex", nullptr,
     [](const Interpreter&) {
         return text("the .textfile line is too short to name a file: the name is read from "
                     "column 11 on");
     }},
    {error::illegal_function_call, ".resp", nullptr,
     [](const Interpreter&) {
         return text("the .response line is too short to name a record sheet: the name is read "
                     "from column 11 on");
     }},
    {error::illegal_function_call, ".<", nullptr,
     [](const Interpreter&) {
         return text("nothing follows the assignment's \">\": the value starts one character "
                     "after it, as in .<name>=value");
     }},
    {error::illegal_function_call, ".def", loading,
     [](const Interpreter&) {
         return text("a .define line with no drill name after it, as the lesson loads");
     }},
    {error::illegal_function_call, ".cop", loading,
     [](const Interpreter&) {
         return text("a .copy line with no file name after it, as the lesson loads");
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

// A stored line by its number in the file that holds it, and that file's name when it is not
// the running line's.
std::string line_in_words(const Interpreter& state, int number) {
    const LineOrigins* origins = state.line_origins;
    auto known = [&](int line) {
        return origins && line >= 1 && line <= static_cast<int>(origins->lines.size());
    };
    if (!known(number) || !known(state.current_line)) {
        return std::to_string(number);
    }
    const LineOrigins::Place& place = origins->lines[number - 1];
    std::string words = std::to_string(place.line);
    if (place.file != origins->lines[state.current_line - 1].file) {
        words += " of " + origins->files[place.file];
    }
    return words;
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

// The skip that began at the running line stops at the first empty line after it.
std::string skip_stop_in_words(const Interpreter& state) {
    int stop = state.current_line + 1;
    while (stop <= state.line_count() && !state.stored_line(stop).empty()) {
        ++stop;
    }
    if (stop > state.line_count()) {
        return "the lesson ends before the block's .enddo";
    }
    return "the empty line " + line_in_words(state, stop) + " inside the block stops the skip";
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
         [](const Interpreter& state, const std::vector<std::string>&) {
             return "the skip over the block reaches no .enddo: " + skip_stop_in_words(state);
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
    if (program_unopened(state)) {
        // The line that asked for the program says where.
        std::string asked =
            (returning(state) ? "returning to " : "calling ") + quoted(state.program_name);
        return state.asking_place.empty() ? asked : state.asking_place + ": " + asked;
    }
    if (!loading(state)) {
        return place_of_line(state, state.current_line);
    }
    const LineOrigins* origins = state.line_origins;
    if (!origins) {
        return state.program_file + ", as the lesson loads";
    }
    const LineOrigins::Place& place = origins->reading;
    return origins->files[place.file] + ", line " + std::to_string(place.line) +
           ", as the lesson loads";
}

std::string failure_diagnostic(const Interpreter& state, int error, const std::string& host_words) {
    // Before the program opens, the line that asked for it; as it loads, the loader's line.
    std::string line = program_unopened(state)                ? state.line_text
                       : loading(state) && state.line_origins ? state.line_origins->reading_text
                                                              : running_line(state);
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
