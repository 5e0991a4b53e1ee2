/*
 * Draws the screen's shown memory into an RGB picture 640 pixels wide. In text modes the attribute
 * byte of a cell gives ink and paper, and the bits of the glyph choose between them. In graphics
 * modes a pixel value picks one of four colours and is repeated across and down to fill the
 * picture. Both paths write through `put`, which relies on its callers to stay within the size
 * given to `blank_picture`.
 */
#include "frontends/render.hpp"

#include "console/pixel_layout.hpp"
#include "frontends/pc_colours.hpp"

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

constexpr int picture_width = 640;
constexpr int text_line_height = 16;
constexpr int underline_row = 14;

Picture blank_picture(int height) {
    return Picture{picture_width, height,
                   std::vector<uint8_t>(static_cast<std::size_t>(picture_width) * height * 3)};
}

void put(Picture& picture, int x, int y, Rgb colour) {
    // Three bytes a pixel, row after row: x 2, y 1 in a 640-wide picture starts at (640 + 2) * 3 =
    // 1926.
    std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    picture.rgb[at] = colour.red;
    picture.rgb[at + 1] = colour.green;
    picture.rgb[at + 2] = colour.blue;
}

struct CellLook {
    Rgb ink;
    Rgb paper;
    bool underline = false;
};

// Blink bit, background 0..7, foreground 0..15; blinking text is shown steady.
CellLook colour_look(uint8_t attribute) {
    // The masks drop the blink bit: 0x9E gives foreground 14 on background 1.
    return {pc_colours[attribute & 15], pc_colours[(attribute >> 4) & 7]};
}

// The monochrome adapter knows normal, intense (bit 3), underlined (foreground 1), reverse
// (black on background 7) and hidden (foreground 0) text.
CellLook mono_look(uint8_t attribute) {
    int foreground = attribute & 7;
    int background = (attribute >> 4) & 7;
    // The intense bit is masked out of `foreground`, so 0x78 is reverse just as 0x70 is, and 0x08
    // is hidden.
    if (foreground == 0) {
        return background == 7 ? CellLook{black, grey} : CellLook{black, black};
    }
    // The background no longer counts here: 0x71 comes out as grey on black, underlined.
    return {attribute & 8 ? white : grey, black, foreground == 1};
}

Picture render_text(const Screen& screen) {
    Picture picture = blank_picture(Screen::rows * text_line_height);
    const std::vector<uint8_t>& memory = screen.shown_memory();
    bool mono = screen.adapter() == Adapter::mono;
    int cell_width = picture_width / screen.width();
    for (int row = 0; row < Screen::rows; ++row) {
        for (int column = 0; column < screen.width(); ++column) {
            // A cell is two bytes, character then attribute: row 1, column 2 of 80 columns is at
            // (80 + 2) * 2 = 164.
            std::size_t at = (static_cast<std::size_t>(row) * screen.width() + column) * 2;
            CellLook look = mono ? mono_look(memory[at + 1]) : colour_look(memory[at + 1]);
            std::span<const uint8_t> glyph = screen.characters().glyph(memory[at], 16);
            for (int line = 0; line < text_line_height; ++line) {
                bool underlined = look.underline && line == underline_row;
                for (int x = 0; x < cell_width; ++x) {
                    // Scales x back to the glyph's 8 bits, leftmost in 0x80. With 40 columns a
                    // cell is 16 wide, so x 0 and 1 both test 0x80 and x 15 tests 0x01.
                    bool lit = underlined || (glyph[line] & (0x80 >> (x * 8 / cell_width)));
                    put(picture, column * cell_width + x, row * text_line_height + line,
                        lit ? look.ink : look.paper);
                }
            }
        }
    }
    return picture;
}

std::array<Rgb, 4> graphics_colours(const Screen& screen) {
    if (screen.mode() == 1) {
        const auto& palette = medium_palettes[screen.palette()];
        return {pc_colours[screen.graphics_background()], palette[0], palette[1], palette[2]};
    }
    // Outside mode 1 a pixel that is not 0 is white, whichever value it has.
    return {black, white, white, white};
}

Picture render_pixels(const Screen& screen) {
    int mode = screen.mode();
    int columns = pixel_layout::pixel_columns(mode);
    int rows = pixel_layout::pixel_rows(mode);
    // 320 columns give blocks 2 pixels wide, 640 columns blocks of 1.
    int wide = picture_width / columns;
    int tall = rows == 200 ? 2 : 1;
    Picture picture = blank_picture(rows * tall);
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

} // namespace

Picture render_display(const Screen& screen) {
    return screen.is_graphics_mode() ? render_pixels(screen) : render_text(screen);
}

} // namespace tovek
