#pragma once

#include "frontends/terminal/terminal_geometry.hpp"
#include "machine/render.hpp"

#include <optional>
#include <string>
#include <vector>

namespace tovek {

// How the terminal shows a graphics mode: half blocks in its cells, or real pixels in sixel
// images or in the graphics protocol whose commands travel in APC strings (`kitty`).
enum class GraphicsProtocol { cells, sixel, kitty };

// The DCS string that draws rows [top, bottom) of `picture` as a sixel image at the cursor:
// square pixels, a colour register for each colour, and the pixels below `bottom` in the last
// band of six left transparent so the image ends where the rows do.
std::string sixel_image(const Picture& picture, int top, int bottom);

// The APC strings that send `picture` as image `id` (RGB, deflated, in pieces) and show it at
// the cursor, which stays where it is.
std::string apc_image(const Picture& picture, int id);
// The APC string that takes image `id` and its placements away.
std::string apc_delete(int id);
// The APC string that takes every image on the screen away.
std::string apc_delete_all();

// Shows the display as pixels over the cells of the grid: scaled to the terminal's cells in
// the display's own shape, as large as the grid's columns and the rows given allow, never
// larger than the terminal can take, centred in whole cells (the rest of the grid stays
// blank); redrawn only where the picture changed (a band of whole cell rows for sixel, the
// whole picture for the APC protocol, which replaces it). A picture of another size or place
// (another mode) first erases all of the old one.
class PixelPainter {
  public:
    PixelPainter(GraphicsProtocol protocol, PixelSize largest)
        : protocol_(protocol), largest_(largest) {}

    // A sixel image that reaches the terminal's last row makes it scroll in many terminals.
    bool keeps_off_last_row() const { return protocol_ == GraphicsProtocol::sixel; }

    // The bytes that bring the terminal's picture up to date. The picture may use `columns`
    // x `rows` cells at `origin`; `everything`: the screen was cleared, nothing of an earlier
    // picture is left.
    std::string paint(const Picture& display, CellPosition origin, int columns, int rows,
                      PixelSize cell, bool everything);
    // The bytes that take the picture away, when the grid is drawn as cells again.
    std::string remove();
    bool shows_picture() const { return shown_.has_value(); }

  private:
    struct Shown {
        CellPosition at;
        PixelSize cell;
        std::vector<uint8_t> display; // what the picture was scaled from
        Picture picture;
    };

    GraphicsProtocol protocol_;
    PixelSize largest_;
    std::optional<Shown> shown_;
};

} // namespace tovek
