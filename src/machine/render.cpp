/*
 * Draws a screen's display memory into an RGB picture 640 pixels wide. render_display takes the
 * text or the graphics path by the mode; each starts from a blank picture of the mode's height and
 * fills it in blocks, one per character cell or stored pixel. The cursor goes over the finished
 * picture, and only while a line is being typed. display_blinks tests the same attribute bit and
 * typed-line state without drawing. Nothing is kept from one call to the next: what is drawn comes
 * from the Screen and the blink phase.
 */
#include "machine/render.hpp"

#include "machine/pc_colours.hpp"
#include "machine/pixel_layout.hpp"

#include <array>

namespace tovek {

namespace {

constexpr Rgb black = pc_colours[0];
constexpr Rgb grey = pc_colours[7];
constexpr Rgb white = pc_colours[15];

// Colours 1 to 3 of the 320 x 200 mode in its two palettes, bright as the PC sets them.
constexpr std::array<std::array<Rgb, 3>, 2> medium_palettes = {{
    {pc_colours[10], pc_colours[12], pc_colours[14]},
    {pc_colours[11], pc_colours[13], pc_colours[15]},
}};

constexpr int text_line_height = 16;
constexpr int underline_row = 14;

Picture blank_picture(int height) {
    return Picture{rendered_width, height,
                   std::vector<uint8_t>(static_cast<std::size_t>(rendered_width) * height * 3)};
}

// Position is not checked, so x and y must lie inside the picture. At width 640, the pixel at x =
// 2, y = 1 starts at byte (640 + 2) * 3 = 1926.
void put(Picture& picture, int x, int y, Rgb colour) {
    std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    picture.rgb[at] = colour.red;
    picture.rgb[at + 1] = colour.green;
    picture.rgb[at + 2] = colour.blue;
}

constexpr uint8_t blink_bit = 0x80;
constexpr int cursor_rows = 2;

struct CellLook {
    Rgb ink;
    Rgb paper;
    bool underline = false;
};

// Blink bit, background 0..7, foreground 0..15.
CellLook colour_look(uint8_t attribute) {
    // The mask of 7 keeps the blink bit out of the background: 0x9E gives ink 14 on paper 1.
    return {pc_colours[attribute & 15], pc_colours[(attribute >> 4) & 7]};
}

// The monochrome adapter knows normal, intense (bit 3), underlined (foreground 1), reverse
// (black on background 7) and hidden (foreground 0) text.
CellLook mono_look(uint8_t attribute) {
    int foreground = attribute & 7;
    int background = (attribute >> 4) & 7;
    if (foreground == 0) {
        // Hidden text has ink equal to its paper, so its glyph is still drawn but cannot be seen.
        return background == 7 ? CellLook{black, grey} : CellLook{black, black};
    }
    // Intensity and underline combine: 0x09 is white and underlined, 0x01 grey and underlined.
    return {attribute & 8 ? white : grey, black, foreground == 1};
}

Picture render_text(const Screen& screen, BlinkPhase phase) {
    Picture picture = blank_picture(rendered_height(screen.mode()));
    const std::vector<uint8_t>& memory = screen.shown_memory();
    bool mono = screen.adapter() == Adapter::mono;
    // 8 pixels at 80 columns, 16 at 40.
    int cell_width = rendered_width / screen.width();
    for (int row = 0; row < Screen::rows; ++row) {
        for (int column = 0; column < screen.width(); ++column) {
            // Each cell takes two bytes, the character and then its attribute.
            std::size_t at = (static_cast<std::size_t>(row) * screen.width() + column) * 2;
            uint8_t attribute = memory[at + 1];
            CellLook look = mono ? mono_look(attribute) : colour_look(attribute);
            // In the dark half of the blink the underline goes with the glyph, and the cell is
            // left as plain paper.
            bool hidden = (attribute & blink_bit) && !phase.characters_lit;
            std::span<const uint8_t> glyph = screen.glyph(memory[at], 16);
            for (int line = 0; line < text_line_height; ++line) {
                bool underlined = look.underline && line == underline_row;
                for (int x = 0; x < cell_width; ++x) {
                    // The glyph is 8 bits wide, so a 16-pixel cell shows each bit twice: x = 6 and
                    // x = 7 both give 6 * 8 / 16 = 7 * 8 / 16 = 3, mask 0x10.
                    bool lit =
                        !hidden && (underlined || (glyph[line] & (0x80 >> (x * 8 / cell_width))));
                    put(picture, column * cell_width + x, row * text_line_height + line,
                        lit ? look.ink : look.paper);
                }
            }
        }
    }
    return picture;
}

std::array<Rgb, 4> graphics_colours(const Screen& screen) {
    if (screen.mode() == ScreenMode::graphics_320x200) {
        // There are two palettes to index, so the screen's palette number must be 0 or 1.
        const auto& palette = medium_palettes[screen.palette()];
        return {pc_colours[screen.graphics_background()], palette[0], palette[1], palette[2]};
    }
    // One-bit pixels reach only the first two entries; the others fill the array.
    return {black, white, white, white};
}

Picture render_pixels(const Screen& screen) {
    ScreenMode mode = screen.mode();
    int columns = pixel_layout::pixel_columns(mode);
    int rows = pixel_layout::pixel_rows(mode);
    // Each stored pixel becomes a block of wide x tall: 2 x 2 at 320 x 200, 1 x 2 at 640 x 200, 1
    // x 1 at 640 x 480.
    int wide = rendered_width / columns;
    int tall = rendered_height(mode) / rows;
    Picture picture = blank_picture(rendered_height(mode));
    std::array<Rgb, 4> colours = graphics_colours(screen);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            Rgb colour = colours[pixel_layout::pixel_at(screen.shown_memory(), mode, x, y)];
            for (int dy = 0; dy < tall; ++dy) {
                for (int dx = 0; dx < wide; ++dx) {
                    put(picture, x * wide + dx, y * tall + dy, colour);
                }
            }
        }
    }
    return picture;
}

// The cursor in the ink of its cell: the attribute's foreground in a text mode, the brightest
// colour in a graphics mode.
void draw_cursor(const Screen& screen, Picture& picture) {
    int cell_width = rendered_width / screen.width();
    int cell_height = text_line_height; // the 640 x 480 mode's 25 rows fill its top 400 too
    // The screen counts cursor positions from 1 and the picture from 0; attribute_at below is
    // given the count from 1 again.
    int row = screen.cursor_row() - 1;
    int column = screen.cursor_column() - 1;
    Rgb ink = white;
    if (!screen.is_graphics_mode()) {
        uint8_t attribute = screen.attribute_at(row + 1, column + 1);
        ink = screen.adapter() == Adapter::mono ? (attribute & 8 ? white : grey)
                                                : colour_look(attribute).ink;
    } else if (screen.mode() == ScreenMode::graphics_320x200) {
        // Colour 3 is pc_colours[14] in palette 0 and pc_colours[15] in palette 1.
        ink = graphics_colours(screen)[3];
    }
    for (int line = cell_height - cursor_rows; line < cell_height; ++line) {
        for (int x = 0; x < cell_width; ++x) {
            put(picture, column * cell_width + x, row * cell_height + line, ink);
        }
    }
}

} // namespace

int rendered_height(ScreenMode mode) {
    if (mode == ScreenMode::text) {
        return Screen::rows * text_line_height;
    }
    int rows = pixel_layout::pixel_rows(mode);
    return rows == 200 ? rows * 2 : rows;
}

Picture render_display(const Screen& screen, BlinkPhase phase) {
    Picture picture =
        screen.is_graphics_mode() ? render_pixels(screen) : render_text(screen, phase);
    // Drawn last, since the cursor overwrites the pixels of its cell's bottom rows.
    if (phase.cursor_lit && screen.reading_typed_line()) {
        draw_cursor(screen, picture);
    }
    return picture;
}

bool display_blinks(const Screen& screen) {
    if (screen.reading_typed_line()) {
        return true;
    }
    // Graphics memory holds pixels, where bit 7 of a byte is no blink bit, so it must not reach
    // the scan below.
    if (screen.is_graphics_mode()) {
        return false;
    }
    const std::vector<uint8_t>& memory = screen.shown_memory();
    std::size_t cells = static_cast<std::size_t>(Screen::rows) * screen.width();
    // Starts at 1 and steps by 2 to read the attributes alone; a character code of 0x80 or more
    // would otherwise pass for a blink.
    for (std::size_t at = 1; at < cells * 2; at += 2) {
        if (memory[at] & blink_bit) {
            return true;
        }
    }
    return false;
}

} // namespace tovek
