/*
 * Turns an RGB picture into the escape sequences that draw it in a terminal as pixels, either as
 * sixels or through the APC protocol. The painter scales the display to fit a box of cells,
 * compares it with what it last sent, and returns text for the caller to write, empty when nothing
 * has changed. Sixels are reduced to a palette and can be sent for just the changed rows; an APC
 * picture is compressed, put into base64 and sent whole. The record of the last picture is the
 * only state kept between calls, so returned text must reach the terminal or later differences are
 * taken from a picture that is not there.
 */
#include "frontends/terminal/terminal_graphics.hpp"

#include "frontends/terminal/terminal_picture.hpp"

#include <algorithm>
#include <cstring>
#include <vector>
#include <zlib.h>

namespace tovek {

namespace {
// An index is stored in a uint8_t, so the palette cannot grow past 256.
constexpr std::size_t largest_palette = 256;
// A multiple of 4, so no group of four base64 digits is split between two strings.
constexpr std::size_t apc_piece = 4096; // base64 bytes in one APC string

Rgb pixel(const Picture& picture, int x, int y) {
    std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 3;
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

// Only used to compare distances, so no square root is taken.
int squared_distance(Rgb a, Rgb b) {
    int red = a.red - b.red;
    int green = a.green - b.green;
    int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

// The pictures are the PC's at most sixteen colours; anything beyond a full palette takes
// the nearest colour already in it.
struct Indexed {
    std::vector<Rgb> palette;
    std::vector<uint8_t> index; // one a pixel, row by row
};

// Covers pixel rows from `top` up to but not including `bottom`. `last` remembers the previous
// pixel's entry, so a run of one colour is searched for once; while the palette is still empty,
// the size check keeps `last` from being used to read it.
Indexed indexed(const Picture& picture, int top, int bottom) {
    Indexed out;
    out.index.reserve(static_cast<std::size_t>(picture.width) * (bottom - top));
    std::size_t last = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Rgb colour = pixel(picture, x, y);
            if (last >= out.palette.size() || out.palette[last] != colour) {
                auto known = std::find(out.palette.begin(), out.palette.end(), colour);
                if (known != out.palette.end()) {
                    last = static_cast<std::size_t>(known - out.palette.begin());
                } else if (out.palette.size() < largest_palette) {
                    last = out.palette.size();
                    out.palette.push_back(colour);
                } else {
                    auto nearest = std::min_element(
                        out.palette.begin(), out.palette.end(), [colour](Rgb a, Rgb b) {
                            return squared_distance(a, colour) < squared_distance(b, colour);
                        });
                    last = static_cast<std::size_t>(nearest - out.palette.begin());
                }
            }
            out.index.push_back(static_cast<uint8_t>(last));
        }
    }
    return out;
}

// Sixel colours are given in 0 to 100, rounded here to the nearest: 170 gives 17127 / 255 = 67.
int percent(uint8_t value) {
    return (value * 100 + 127) / 255;
}

// One colour's sixels across a band, repeats counted ("!12~"), the empty ones at the end
// left out.
void append_sixel_run(std::string& out, const uint8_t* masks, int width) {
    int end = width;
    while (end > 0 && masks[end - 1] == 0) {
        --end;
    }
    for (int x = 0; x < end;) {
        int repeat = 1;
        while (x + repeat < end && masks[x + repeat] == masks[x]) {
            ++repeat;
        }
        // Six bits make 0 to 63, which from '?' runs to '~', all printable.
        char sixel = static_cast<char>('?' + masks[x]);
        // A count pays only from four on: "!4~" is three characters instead of four, while "!3~"
        // saves nothing.
        if (repeat >= 4) {
            out += '!' + std::to_string(repeat) + sixel;
        } else {
            out.append(static_cast<std::size_t>(repeat), sixel);
        }
        x += repeat;
    }
}

// Three bytes become four digits, and a short last group is filled up with '='. The single byte
// 0x4D gives the digits 19 and 16, so "TQ==".
std::string base64(const uint8_t* bytes, std::size_t size) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t at = 0; at < size; at += 3) {
        uint32_t group = static_cast<uint32_t>(bytes[at]) << 16;
        if (at + 1 < size) {
            group |= static_cast<uint32_t>(bytes[at + 1]) << 8;
        }
        if (at + 2 < size) {
            group |= bytes[at + 2];
        }
        out += digits[(group >> 18) & 63];
        out += digits[(group >> 12) & 63];
        out += at + 1 < size ? digits[(group >> 6) & 63] : '=';
        out += at + 2 < size ? digits[group & 63] : '=';
    }
    return out;
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& bytes) {
    // The bound covers the worst case. compress2 takes `size` as the room there is and leaves in
    // it the bytes written, to which the vector is then cut.
    uLongf size = compressBound(bytes.size());
    std::vector<uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), bytes.size(), Z_BEST_SPEED) != Z_OK) {
        return {};
    }
    out.resize(size);
    return out;
}

std::string move_to(CellPosition position) {
    return "\x1b[" + std::to_string(position.row + 1) + ";" + std::to_string(position.column + 1) +
           "H";
}

// Rounds up, so a cell covered only in part counts: 33 pixels in cells of 16 take 3. `cell_pixels`
// must not be 0.
int cells_for(int pixels, int cell_pixels) {
    return (pixels + cell_pixels - 1) / cell_pixels;
}

// Cells erased under pixels let the terminal drop what it keeps of a picture there: the cell
// rows [first_row, end_row) of a picture `width` pixels wide at `at`.
std::string erase_cells(CellPosition at, int width, int first_row, int end_row, PixelSize cell) {
    int cells_wide = cells_for(width, cell.width);
    std::string out;
    for (int row = first_row; row < end_row; ++row) {
        // Colours are reset first because many terminals erase with the current background.
        out +=
            move_to({at.row + row, at.column}) + "\x1b[0m\x1b[" + std::to_string(cells_wide) + "X";
    }
    return out;
}

// The first and last pixel rows in which two pictures of one size differ.
std::optional<std::pair<int, int>> changed_rows(const Picture& before, const Picture& after) {
    std::size_t row_bytes = static_cast<std::size_t>(after.width) * 3;
    auto row_differs = [&](int y) {
        return std::memcmp(before.rgb.data() + y * row_bytes, after.rgb.data() + y * row_bytes,
                           row_bytes) != 0;
    };
    int first = 0;
    while (first < after.height && !row_differs(first)) {
        ++first;
    }
    if (first == after.height) {
        return std::nullopt;
    }
    int last = after.height - 1;
    // Needs no lower bound: row `first` differs, so the loop stops there at the latest.
    while (!row_differs(last)) {
        --last;
    }
    return std::pair{first, last};
}
} // namespace

std::string sixel_image(const Picture& picture, int top, int bottom) {
    int width = picture.width;
    int height = bottom - top;
    Indexed colours = indexed(picture, top, bottom);
    // P2 = 1: bits left 0 stay transparent. Raster attributes: square pixels, the exact size.
    std::string out = "\x1bP0;1;0q\"1;1;" + std::to_string(width) + ";" + std::to_string(height);
    for (std::size_t at = 0; at < colours.palette.size(); ++at) {
        Rgb colour = colours.palette[at];
        out += "#" + std::to_string(at) + ";2;" + std::to_string(percent(colour.red)) + ";" +
               std::to_string(percent(colour.green)) + ";" + std::to_string(percent(colour.blue));
    }
    std::size_t count = colours.palette.size();
    // One row of `width` masks for each colour, used again for every band.
    std::vector<uint8_t> masks(count * static_cast<std::size_t>(width));
    std::vector<bool> used(count);
    for (int band = 0; band < height; band += 6) {
        std::fill(masks.begin(), masks.end(), 0);
        std::fill(used.begin(), used.end(), false);
        for (int line = 0; line < 6 && band + line < height; ++line) {
            const uint8_t* row =
                colours.index.data() + static_cast<std::size_t>(band + line) * width;
            for (int x = 0; x < width; ++x) {
                masks[row[x] * static_cast<std::size_t>(width) + x] |=
                    static_cast<uint8_t>(1 << line);
                used[row[x]] = true;
            }
        }
        if (band > 0) {
            out += '-'; // none after the last band: the image would grow by one
        }
        bool first = true;
        for (std::size_t colour = 0; colour < count; ++colour) {
            if (!used[colour]) {
                continue;
            }
            out += first ? "#" : "$#"; // "$": back to the band's start for the next colour
            first = false;
            out += std::to_string(colour);
            append_sixel_run(out, masks.data() + colour * width, width);
        }
    }
    return out + "\x1b\\";
}

std::string apc_image(const Picture& picture, int id) {
    std::vector<uint8_t> packed = deflated(picture.rgb);
    std::string data = base64(packed.data(), packed.size());
    std::string out;
    // The test for 0 sends one string even when there is no data. Only the first string describes
    // the picture; the later ones carry just `m`, which is 0 on the last.
    for (std::size_t at = 0; at == 0 || at < data.size(); at += apc_piece) {
        bool more = at + apc_piece < data.size();
        out += "\x1b_G";
        if (at == 0) {
            // C=1 leaves the cursor where it is, and q=2 keeps the terminal from answering, since
            // answers would arrive among the typed keys.
            out += "a=T,f=24,o=z,s=" + std::to_string(picture.width) +
                   ",v=" + std::to_string(picture.height) + ",i=" + std::to_string(id) +
                   ",C=1,q=2,";
        }
        out += std::string("m=") + (more ? "1" : "0") + ";" + data.substr(at, apc_piece) + "\x1b\\";
    }
    return out;
}

std::string apc_delete(int id) {
    return "\x1b_Ga=d,d=I,i=" + std::to_string(id) + ",q=2\x1b\\";
}

std::string apc_delete_all() {
    return "\x1b_Ga=d,d=A,q=2\x1b\\";
}

// Both sides of `cell` and of `display` must be above 0, as they are divided by. `everything`
// turns off every shortcut that relies on the last picture still being on the screen.
std::string PixelPainter::paint(const Picture& display, CellPosition origin, int columns, int rows,
                                PixelSize cell, bool everything) {
    double box_width = static_cast<double>(columns) * cell.width;
    double box_height = static_cast<double>(rows) * cell.height;
    // The smaller ratio keeps the proportions and fits both ways. A 640 x 480 display in 80 x 25
    // cells of 8 x 16 pixels has ratios 1 and 0.83, so it becomes 533 pixels wide.
    double scale = std::min(box_width / display.width, box_height / display.height);
    if (largest_.known()) {
        scale = std::min({scale, static_cast<double>(largest_.width) / display.width,
                          static_cast<double>(largest_.height) / display.height});
    }
    int width = std::max(1, static_cast<int>(display.width * scale));
    int height = std::max(1, static_cast<int>(display.height * scale));
    // A picture can only start at a cell, so centring is rounded down: 107 spare pixels leave 53
    // on the left, which is 6 columns of 8.
    CellPosition at{origin.row + static_cast<int>((box_height - height) / 2) / cell.height,
                    origin.column + static_cast<int>((box_width - width) / 2) / cell.width};
    bool same_place = shown_ && shown_->at == at && shown_->cell == cell &&
                      shown_->picture.width == width && shown_->picture.height == height;
    if (same_place && !everything && shown_->display == display.rgb) {
        return ""; // scaling is the costly part, and the same display gives the same picture
    }
    Picture picture = terminal_picture::scaled_by_majority(display, width, height);
    std::string out;
    if (protocol_ == GraphicsProtocol::kitty) {
        // Different displays can scale down to the same picture. The older display then stays on
        // record, which costs another scaling next time but gives the same result.
        if (same_place && !everything && shown_->picture.rgb == picture.rgb) {
            return "";
        }
        out = (shown_ ? apc_delete(1) : "") + move_to(at) + apc_image(picture, 1);
    } else {
        int top = 0;
        int bottom = height;
        if (same_place && !everything) {
            std::optional<std::pair<int, int>> changed = changed_rows(shown_->picture, picture);
            if (!changed) {
                return "";
            }
            // Widened to whole cell rows, since erasing and cursor moves work in cells. With cells
            // 16 high, changed rows 20 to 40 become 16 up to 48, or up to the picture's end if
            // that comes first.
            top = changed->first / cell.height * cell.height;
            bottom = std::min(height, (changed->second / cell.height + 1) * cell.height);
            out += erase_cells(at, width, top / cell.height, cells_for(bottom, cell.height), cell);
        } else if (shown_ && !everything) {
            // The old picture is erased by its own place and cell size, which may differ from the
            // new ones.
            const Shown& old = *shown_;
            out += erase_cells(old.at, old.picture.width, 0,
                               cells_for(old.picture.height, old.cell.height), old.cell);
        }
        out += move_to({at.row + top / cell.height, at.column}) + sixel_image(picture, top, bottom);
    }
    // Both forms are kept: the display to skip scaling, the scaled picture to find changed rows.
    shown_ = Shown{at, cell, display.rgb, std::move(picture)};
    return out;
}

std::string PixelPainter::remove() {
    if (!shown_) {
        return "";
    }
    // With nothing on record, the next paint sends the whole picture. Sixels need no command here,
    // as they go when their cells are overwritten.
    shown_.reset();
    return protocol_ == GraphicsProtocol::kitty ? apc_delete_all() : "";
}

} // namespace tovek
