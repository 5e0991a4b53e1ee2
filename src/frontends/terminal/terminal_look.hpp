#pragma once

#include "frontends/native/front_end_options.hpp"
#include "frontends/terminal/terminal_geometry.hpp"
#include "frontends/terminal/terminal_graphics.hpp"
#include "frontends/terminal/terminal_probe.hpp"

namespace tovek {

// What the terminal can show beyond coloured text, as its description and its answers said.
struct TerminalLook {
    bool titles = false;
    GraphicsProtocol graphics = GraphicsProtocol::cells;
    PixelSize cell;        // as reported, for when the window's size gives no pixels
    PixelSize sixel_limit; // the largest sixel image, where the terminal said
    bool operator==(const TerminalLook&) const = default;
};

// Real pixels where the command line asks for them, or where the terminal says it has them and
// how large its cells are (without which a picture cannot be fitted to them; `window_cells`:
// the window's size gives them); half blocks elsewhere, and until the terminal has answered.
TerminalLook look_of(bool titles, TerminalGraphics asked, const TerminalAnswers& answers,
                     bool window_cells);

} // namespace tovek
