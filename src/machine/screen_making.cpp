/*
 * Makes display memory from a picture or from UTF-8 text, and draws what such memory looks like on
 * the display. A picture is fitted to the mode's pixel grid, dithered to the mode's colours and
 * then packed as half blocks or pixels. Text is converted line by line into code page characters,
 * gathering warnings on the way and stopping at the first problem. For the drawing, the memory is
 * loaded into a fresh Screen.
 */
#include "machine/screen_making.hpp"

#include "machine/code_page.hpp"
#include "machine/half_blocks.hpp"
#include "machine/picture_fitting.hpp"
#include "machine/pixel_layout.hpp"
#include "machine/screen.hpp"
#include "machine/screen_image.hpp"
#include "machine/shown_colours.hpp"
#include "machine/text.hpp"

namespace tovek {

namespace {

constexpr int tab_stops = 8;

// The mode's pixels as render_display draws them.
PixelGrid grid_of(ScreenMode mode) {
    int height = rendered_height(mode);
    // Text mode has no pixels of its own here, so its half blocks serve as the grid.
    if (mode == ScreenMode::text) {
        return {half_blocks::columns, half_blocks::rows, rendered_width / half_blocks::columns,
                height / half_blocks::rows};
    }
    int columns = pixel_layout::pixel_columns(mode);
    int rows = pixel_layout::pixel_rows(mode);
    return {columns, rows, rendered_width / columns, height / rows};
}

// The line with its tabs made blanks, and every control character that would show as one of
// the PC's pictures made "?", noted in `unmapped`.
std::string plain_line(std::string_view line, std::vector<std::string>& unmapped) {
    std::string plain;
    std::size_t characters = 0; // UTF-8 characters so far, for the tab stops
    for (char byte : line) {
        auto code = static_cast<uint8_t>(byte);
        if (code == '\t') {
            // After 3 characters a tab gives 5 blanks; at a tab stop it gives a full 8.
            std::size_t blanks = tab_stops - characters % tab_stops;
            plain.append(blanks, ' ');
            characters += blanks;
            continue;
        }
        if (code < ' ' || code == 0x7F) {
            unmapped.push_back("the control character " + std::to_string(code));
            plain += '?';
        } else {
            plain += byte;
        }
        // Adds 0 for a continuation byte, so a two-byte character moves the tab stops by one
        // column.
        characters += (code & 0xC0) != 0x80; // continuation bytes belong to the one before
    }
    return plain;
}

// The text screen's lines: no byte order mark, no empty lines at the end.
std::vector<std::string_view> screen_lines_of(std::string_view text) {
    if (text.starts_with(byte_order_mark)) {
        text.remove_prefix(byte_order_mark.size());
    }
    std::vector<std::string_view> lines = lines_of(text);
    // Removed before the lines are counted, so empty lines at the end do not use up the 25 rows.
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    return lines;
}

} // namespace

std::vector<uint8_t> screen_of_picture(const Picture& picture, ScreenMode mode, Dither how) {
    Picture fitted = fit_picture(picture, grid_of(mode));
    std::vector<Rgb> colours = shown_colours(mode);
    if (mode == ScreenMode::text) {
        return half_blocks::text_memory(dither(fitted, colours, how, half_blocks::rule()));
    }
    return screen_image::graphics_memory(mode, dither(fitted, colours, how));
}

TextScreen screen_of_text(std::string_view utf8) {
    TextScreen screen;
    std::vector<std::string_view> lines = screen_lines_of(utf8);
    if (lines.size() > static_cast<std::size_t>(Screen::rows)) {
        screen.problem = "it has " + std::to_string(lines.size()) + " lines; a text screen has " +
                         std::to_string(Screen::rows);
        // When a problem is set, memory stays empty, so callers need to look at problem first.
        return screen;
    }
    std::vector<std::string> shown;
    for (std::size_t number = 1; number <= lines.size(); ++number) {
        std::string where = "line " + std::to_string(number) + ": ";
        std::vector<std::string> controls;
        // Tabs and control characters are settled before the conversion, which then has only
        // printable characters to map.
        std::string plain = plain_line(lines[number - 1], controls);
        std::vector<UnmappedCharacter> unmapped;
        shown.push_back(code_page_text_of(plain, unmapped));
        for (const std::string& control : controls) {
            screen.warnings.push_back(where + control + " is shown as ?");
        }
        for (const UnmappedCharacter& character : unmapped) {
            screen.warnings.push_back(where + "'" + character.character +
                                      "' is not in the PC's code page; shown as ?");
        }
        // Measured after the conversion, when tabs are already blanks and a character of several
        // UTF-8 bytes no longer counts more than once. Warnings gathered up to here stay in the
        // result.
        if (shown.back().size() > static_cast<std::size_t>(screen_image::text_columns)) {
            screen.problem = where + "it has " + std::to_string(shown.back().size()) +
                             " characters; a text screen has " +
                             std::to_string(screen_image::text_columns);
            return screen;
        }
    }
    screen.memory = screen_image::text_memory(shown);
    return screen;
}

Picture shown_screen(ScreenMode mode, std::span<const uint8_t> memory, Host& host) {
    // The colour adapter is needed because the monochrome one refuses the graphics modes.
    Screen screen(Adapter::colour, host);
    // Comes before the image is loaded, because a switch of mode clears the screen.
    screen.set_screen_mode(mode);
    screen.load_screen_image(
        Adapter::colour,
        std::string_view(reinterpret_cast<const char*>(memory.data()), memory.size()));
    return render_display(screen);
}

} // namespace tovek
