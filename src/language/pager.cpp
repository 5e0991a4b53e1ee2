#include "language/pager.hpp"

#include "language/failure_words.hpp"
#include "language/file_search.hpp"
#include "language/records_folder.hpp"
#include "language/screen_control.hpp"
#include "machine/failure.hpp"
#include "machine/text.hpp"

#include <string_view>

namespace tovek {

namespace {
constexpr int text_channel = 1; // free while a lesson runs: the loader has closed it
constexpr int lines_per_page = 21;
constexpr char form_feed = '\x0c';

enum class ShowingEnd { first_page_again, left_early, finished };

// Both bars sit on the bottom row, 78 columns wide, black on light grey. The blanks, the words
// and the blanks are printed one by one, so a 40-column screen breaks the bar between them.
void show_bar(Screen& screen, std::string_view words, int margin) {
    const std::string blanks(static_cast<std::size_t>(margin), ' ');
    screen.set_colour(0, 7);
    screen.locate(25, 1);
    screen.print_text(blanks);
    screen.print_text(words);
    screen.print_text(blanks);
}

void back_to_lesson_colours(Screen& screen) {
    screen.set_colour(7, 0);
    screen.clear_screen();
}

// Waits for N, F or X (either case); every other key is ignored.
char page_prompt(Interpreter& state, int& page_line_count) {
    Screen& screen = state.machine.screen;
    page_line_count = 0;
    show_bar(screen, "N-NEXT PAGE  F-FIRST PAGE  X-END", 23);
    char page_key = 0;
    while (page_key != 'N' && page_key != 'F' && page_key != 'X') {
        std::optional<Key> key = state.machine.keyboard.poll_key();
        page_key = key ? to_upper(std::string(1, static_cast<char>(key->character)))[0] : 0;
    }
    back_to_lesson_colours(screen);
    return page_key;
}

// The name comes from the lesson line at every showing, so each one searches PATH afresh.
void open_text_file(Interpreter& state) {
    state.machine.screen.clear_screen();
    std::string& line = state.line_text;
    line.erase(line.find_last_not_of(' ') + 1);
    std::string text_file = text_file_place(state, without_first(line, 10));
    open_along_path(state, text_channel, text_file);
}

// One pass over the file from its first line, page by page.
ShowingEnd show_file(Interpreter& state) {
    Screen& screen = state.machine.screen;
    Channels& channels = state.machine.channels;
    open_text_file(state);
    std::string line = channels.read_line(text_channel);
    int page_line_count = 0;
    for (;;) {
        if (line.find(form_feed) == std::string::npos) {
            screen.print_text(line);
            screen.print_line_end();
        }
        ++page_line_count; // a form-feed line takes its place on the page all the same
        if (page_line_count >= lines_per_page) {
            char page_key = page_prompt(state, page_line_count);
            screen.locate(1, 1);
            if (page_key == 'F') {
                return ShowingEnd::first_page_again;
            }
            if (page_key == 'X') {
                return ShowingEnd::left_early;
            }
        }
        if (channels.at_end(text_channel)) {
            return ShowingEnd::finished;
        }
        line = channels.read_line(text_channel);
    }
}

void wait_at_closing_bar(Interpreter& state) {
    show_bar(state.machine.screen, "HIT ANY KEY TO RETURN TO TOVEK", 24);
    // any key will do, one without a character too
    while (!state.machine.keyboard.poll_key()) {
    }
}
} // namespace

int execute_tex(Interpreter& state, const DecodedLine&, int number) {
    ShowingEnd end = show_file(state);
    while (end == ShowingEnd::first_page_again) {
        state.machine.channels.close_file(text_channel);
        end = show_file(state);
    }
    state.machine.channels.close_file(text_channel);
    if (end == ShowingEnd::finished) {
        wait_at_closing_bar(state);
    }
    back_to_lesson_colours(state.machine.screen);
    return number + 1;
}

void check_tex(LineCheck& check) {
    if (check.text.size() < 10) {
        check.say(Severity::error, "textfile-too-short",
                  "the '.textfile' line is too short to hold a file name from column 11");
        return;
    }
    check_file_named(check, without_first(check.text, 10), "text file");
    const WayFact in_two_colours = check.in_mode(two_colour_mode);
    if (in_two_colours.known != Known::no) {
        check.say(Severity::error, "textfile-in-two-colours",
                  "the pager cannot set its bars' colours in the 640x200 mode (.mode=HIGR): the "
                  "run ends with error 5" +
                      (in_two_colours.known == Known::either ? " on the way " + in_two_colours.way
                                                             : std::string(" here")) +
                      "; choose another mode before '.textfile'");
    }
}

std::string tex_cause(const Interpreter& state, int error) {
    switch (error) {
    case error::file_not_found: {
        const std::string& line = state.stored_line(state.current_line);
        return missing_file_words(state, "text file",
                                  {written_name(line, ' '), state.search_name, 11});
    }
    case error::illegal_function_call:
        if (state.machine.screen.mode() == ScreenMode::graphics_640x200) {
            return "the pager's colours cannot be set in the 640x200 mode (.mode=HIGR)";
        }
        return "the .textfile line is too short to name a file: the name is read from column 11 "
               "on";
    case error::input_past_end:
        return "the text file is empty";
    default:
        return "";
    }
}

} // namespace tovek
