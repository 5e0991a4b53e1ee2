/*
 * Builds a frame of character cells from a rendered graphics screen in two layers. The picture is
 * first shrunk to two pixels a cell, or four when there is a dither function, and turned into
 * block glyphs. The rows of the text grid are then compared with the full-size picture, and runs
 * of characters that are still intact there replace the blocks beneath them. That order matters,
 * since both layers write the same cells. The cursor is settled last in each row, because packing
 * a run can move the cell it belongs to.
 */
#include "frontends/terminal/terminal_picture.hpp"

#include "machine/code_page.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace tovek::terminal_picture {

namespace {
constexpr std::string_view upper_half_block = "▀";
// The blocks of every choice of lit quarters: 1 upper left, 2 upper right, 4 lower left,
// 8 lower right.
constexpr std::array<std::string_view, 16> quarter_blocks = {
    " ", "▘", "▝", "▀", "▖", "▌", "▞", "▛", "▗", "▚", "▐", "▜", "▄", "▙", "▟", "█",
};
constexpr Rgb dark{0, 0, 0};
constexpr Rgb lit{0xFF, 0xFF, 0xFF};
constexpr int text_row_pixels = 16; // a text row of the rendered display, in every mode
// The code divides this by the screen's width to get the cells per grid character: 1 for 80
// columns, 2 for 40.
constexpr int frame_columns = 80;

// Pixels lie row by row, three bytes each in the order red, green, blue. Nothing is checked here,
// so callers must keep x and y inside the picture.
Rgb pixel(const Picture& picture, int x, int y) {
    std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

struct Tally {
    Rgb colour;
    int count;
};

// The colour most of the block's pixels have; the first met wins a tie. `tallies` is room
// kept from one block to the next.
Rgb majority(const Picture& picture, int left, int top, int right, int bottom,
             std::vector<Tally>& tallies) {
    // A block of one pixel needs no count, which spares the tally when the picture is not being
    // shrunk.
    if (right - left == 1 && bottom - top == 1) {
        return pixel(picture, left, top);
    }
    tallies.clear();
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            Rgb colour = pixel(picture, x, y);
            auto known = std::find_if(tallies.begin(), tallies.end(),
                                      [colour](const Tally& t) { return t.colour == colour; });
            if (known == tallies.end()) {
                tallies.push_back({colour, 1});
            } else {
                ++known->count;
            }
        }
    }
    // There is a first tally only because the block holds at least one pixel; scaled_by_majority
    // sees to that.
    const Tally* best = &tallies.front();
    for (const Tally& tally : tallies) {
        // The strict comparison is what lets the earlier colour keep a tie.
        best = tally.count > best->count ? &tally : best;
    }
    return best->colour;
}

// What one cell of the character grid shows in the picture: a character in one ink on one
// paper, a blank of one colour, or neither (the picture was drawn over it since).
struct CellReading {
    enum class Kind { picture, blank, character } kind = Kind::picture;
    Rgb ink;
    Rgb paper;
};

// Compares the grid's character with the pixels at its place. The grid alone is not enough, since
// it may still hold a character that was drawn over. Row and column count from 0 here but from 1
// in the screen's own calls. The default result, picture, means the blocks stay.
CellReading read_cell(const Screen& screen, const Picture& picture, int row, int column) {
    int cell_width = picture.width / screen.width();
    int left = column * cell_width;
    int top = row * text_row_pixels;
    uint8_t character = screen.character_at(row + 1, column + 1);
    if (character == 0 || character == ' ') {
        Rgb colour = pixel(picture, left, top);
        // One pixel of another colour is enough to make the cell part of the picture.
        for (int y = 0; y < text_row_pixels; ++y) {
            for (int x = 0; x < cell_width; ++x) {
                if (pixel(picture, left + x, top + y) != colour) {
                    return {};
                }
            }
        }
        return {CellReading::Kind::blank, colour, colour};
    }
    int glyph_height = screen.mode() == ScreenMode::graphics_640x480 ? 16 : 8;
    std::span<const uint8_t> glyph = screen.glyph(character, glyph_height);
    std::optional<Rgb> ink;
    std::optional<Rgb> paper;
    for (int y = 0; y < text_row_pixels; ++y) {
        // Glyphs of 8 rows are stretched over the 16 pixel rows, so y 6 and 7 both read glyph row
        // 3; glyphs of 16 rows map one to one.
        uint8_t bits = glyph[static_cast<std::size_t>(y * glyph_height / text_row_pixels)];
        for (int x = 0; x < cell_width; ++x) {
            // The glyph's leftmost pixel is the high bit. In a cell 16 pixels wide, x = 5 gives
            // bit 2 from the left, mask 0x20. This local hides the constant of the same name.
            bool lit = (bits & (0x80 >> (x * 8 / cell_width))) != 0;
            // The first pixel of each sort sets the colour that the others of its sort must match.
            std::optional<Rgb>& expected = lit ? ink : paper;
            Rgb colour = pixel(picture, left + x, top + y);
            if (!expected) {
                expected = colour;
            } else if (*expected != colour) {
                return {};
            }
        }
    }
    // With no lit pixel, or with ink and paper alike, the pixels cannot show that the character is
    // there.
    if (!ink || ink == paper) {
        return {};
    }
    // A glyph with every pixel lit leaves no paper to read, so its ink serves as both.
    return {CellReading::Kind::character, *ink, paper.value_or(*ink)};
}

void put(Frame& frame, int row, int column, std::string_view glyph, Rgb ink, Rgb paper) {
    Cell& cell = frame.at(row, column);
    cell.glyph = glyph;
    cell.style.foreground = ink;
    cell.style.background = paper;
}

// Draws the grid row's runs of words; returns the cell the typed-line cursor takes when it
// stands in or just after one of them.
std::optional<int> draw_runs(Frame& frame, const Screen& screen, const Picture& picture, int row,
                             std::optional<int> cursor_column) {
    int columns = screen.width();
    int span = frame_columns / columns; // cells a grid character covers
    std::vector<CellReading> cells;
    for (int column = 0; column < columns; ++column) {
        cells.push_back(read_cell(screen, picture, row, column));
    }
    std::optional<int> cursor_cell;
    using Kind = CellReading::Kind;
    int column = 0;
    while (column < columns) {
        if (cells[column].kind != Kind::character) {
            ++column;
            continue;
        }
        // Words and the blanks between them in the same paper; blanks after the last word
        // are left to the picture.
        int start = column;
        // `end` is one past the last character of the run, while `scanned` also passes the blanks
        // after it. Only cells before `end` are written.
        int end = column + 1;
        int scanned = column + 1;
        Rgb paper = cells[column].paper;
        while (scanned < columns) {
            const CellReading& next = cells[scanned];
            if (next.kind == Kind::character) {
                // The paper follows the latest character, so a blank joins the run only if it
                // matches the word on its left.
                paper = next.paper;
                end = ++scanned;
            } else if (next.kind == Kind::blank && next.paper == paper) {
                ++scanned;
            } else {
                break;
            }
        }
        // At span 2, a run over columns 5 to 7 has start 5 and end 8: its characters go to cells
        // 10 to 12, and cells 13 to 15 are filled with paper.
        int first_cell = start * span;
        for (int at = start; at < end; ++at) {
            uint8_t character = screen.character_at(row + 1, at + 1);
            put(frame, row, first_cell + (at - start), utf8_of(character), cells[at].ink,
                cells[at].paper);
        }
        for (int cell = first_cell + (end - start); cell < end * span; ++cell) {
            // The fill takes the paper of the grid column the cell lies over, not of the character
            // packed nearby: cell 13 at span 2 uses column 6.
            put(frame, row, cell, " ", cells[cell / span].paper, cells[cell / span].paper);
        }
        // `scanned` is included so that a cursor after the last word, or after blanks typed behind
        // it, stays with the packed text. In the run above, column 8 gives cell 13 rather than 16.
        if (cursor_column && *cursor_column >= start && *cursor_column <= scanned) {
            cursor_cell = first_cell + (*cursor_column - start);
        }
        column = end;
    }
    return cursor_cell;
}
} // namespace

int picture_rows(const Screen& screen) {
    return screen.mode() == ScreenMode::graphics_640x480 ? 30 : Screen::rows;
}

Picture scaled_by_majority(const Picture& picture, int width, int height) {
    Picture scaled{width, height,
                   std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 3)};
    std::vector<Tally> tallies;
    for (int y = 0; y < height; ++y) {
        int top = y * picture.height / height;
        // When the picture is enlarged the integer bounds can meet, as for 320 pixels brought to
        // 640, where x = 0 gives 0 and 0. Taking at least one pixel keeps the block from being
        // empty.
        int bottom = std::max(top + 1, (y + 1) * picture.height / height);
        for (int x = 0; x < width; ++x) {
            int left = x * picture.width / width;
            int right = std::max(left + 1, (x + 1) * picture.width / width);
            Rgb colour = majority(picture, left, top, right, bottom, tallies);
            std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            scaled.rgb[at] = colour.red;
            scaled.rgb[at + 1] = colour.green;
            scaled.rgb[at + 2] = colour.blue;
        }
    }
    return scaled;
}

Frame half_block_frame(const Picture& picture, int columns, int rows) {
    Picture halves = scaled_by_majority(picture, columns, rows * 2);
    Frame frame(columns, rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Rgb upper = pixel(halves, column, row * 2);
            Rgb lower = pixel(halves, column, row * 2 + 1);
            // Equal halves need only the background, so a space does.
            put(frame, row, column, upper == lower ? " " : upper_half_block, upper, lower);
        }
    }
    return frame;
}

Frame quarter_block_frame(const Picture& picture, int columns, int rows, DitherFunction dither) {
    Picture quarters = scaled_by_majority(picture, columns * 2, rows * 2);
    // The order matters: the dither's results are used as indexes into this array, 0 dark and 1
    // lit, and go straight into the bits below.
    const std::array<Rgb, 2> shades = {dark, lit};
    std::vector<uint8_t> lit_quarters = dither(quarters, shades, Dither::ordered, {});
    auto lit_at = [&](int x, int y) {
        return lit_quarters[static_cast<std::size_t>(y) * quarters.width + x];
    };
    Frame frame(columns, rows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int x = column * 2;
            int y = row * 2;
            // Upper left and lower right lit give 1 + 8 = 9, which picks "▚".
            int quarters_lit = lit_at(x, y) | lit_at(x + 1, y) << 1 | lit_at(x, y + 1) << 2 |
                               lit_at(x + 1, y + 1) << 3;
            put(frame, row, column, quarter_blocks[static_cast<std::size_t>(quarters_lit)], lit,
                dark);
        }
    }
    return frame;
}

// The runs are read from `picture` at full size, not from the shrunk copy, so it must be at least
// 16 pixels high for each text row.
Frame graphics_frame(const Screen& screen, const Picture& picture, DitherFunction without_colours) {
    int rows = picture_rows(screen);
    Frame frame = without_colours
                      ? quarter_block_frame(picture, frame_columns, rows, without_colours)
                      : half_block_frame(picture, frame_columns, rows);
    int span = frame_columns / screen.width();
    bool typing = screen.reading_typed_line();
    // Only the text rows are searched for characters; where picture_rows gives 30, the rows below
    // them keep their blocks.
    for (int row = 0; row < Screen::rows; ++row) {
        bool cursor_here = typing && screen.cursor_row() == row + 1;
        std::optional<int> cursor_column;
        if (cursor_here) {
            cursor_column = screen.cursor_column() - 1;
        }
        std::optional<int> cursor_cell = draw_runs(frame, screen, picture, row, cursor_column);
        if (cursor_here) {
            // Away from any run nothing was packed, so the cursor takes the first cell of its own
            // column: column 12 at span 2 is cell 24. When no line is being typed, the frame's
            // cursor is left as it was constructed.
            frame.cursor = CellPosition{row, cursor_cell.value_or(*cursor_column * span)};
        }
    }
    return frame;
}

} // namespace tovek::terminal_picture
