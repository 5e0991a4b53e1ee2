/*
 * Starts from half blocks and moves to pixels on request or on the terminal's answers.
 */
#include "frontends/terminal/terminal_look.hpp"

namespace tovek {

TerminalLook look_of(bool titles, TerminalGraphics asked, const TerminalAnswers& answers,
                     bool window_cells) {
    TerminalLook look;
    look.titles = titles;
    if (asked == TerminalGraphics::cells) {
        return look;
    }
    look.cell = answers.cell.value_or(PixelSize{});
    look.sixel_limit = answers.sixel_limit.value_or(PixelSize{});
    bool cells_measured = look.cell.known() || window_cells;
    // A protocol asked for by name needs no known cell size.
    if (asked == TerminalGraphics::sixel || (cells_measured && answers.sixel)) {
        look.graphics = GraphicsProtocol::sixel;
    }
    // Tested second, so a terminal that offers both gets this one, unless sixel was asked for.
    if (asked == TerminalGraphics::kitty ||
        (asked != TerminalGraphics::sixel && cells_measured && answers.apc_pictures)) {
        look.graphics = GraphicsProtocol::kitty; // no last row to keep off
    }
    return look;
}

} // namespace tovek
