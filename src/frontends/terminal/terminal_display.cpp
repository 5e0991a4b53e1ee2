#include "frontends/terminal/terminal_display.hpp"

#include "frontends/terminal/terminal_picture.hpp"
#include "machine/code_page.hpp"

namespace tovek {

namespace {
std::string graphics_words(ScreenMode mode) {
    switch (mode) {
    case ScreenMode::graphics_320x200:
        return "320×200 graphics";
    case ScreenMode::graphics_640x200:
        return "640×200 graphics";
    default:
        return "640×480 graphics";
    }
}

std::optional<PixelPainter> pixel_painter(const TerminalLook& look) {
    if (look.graphics == GraphicsProtocol::cells) {
        return std::nullopt;
    }
    return PixelPainter(look.graphics, look.sixel_limit);
}

// Pictures of the APC protocol stay on the terminal's screen until taken away, even after
// the alternate screen is left.
void take_apc_pictures_away_at_the_end(TerminalSession& session, const TerminalLook& look) {
    if (look.graphics == GraphicsProtocol::kitty) {
        session.give_back_also(apc_delete_all());
    }
}
} // namespace

TerminalDisplay::TerminalDisplay(const CoreTable& core, TerminalSession& session, ColourDepth depth,
                                 const Screen& screen, const TerminalLook& look)
    : core_(core), session_(session), depth_(depth), look_(look),
      painter_(depth, look.titles, pixel_painter(look)), screen_(screen) {
    take_apc_pictures_away_at_the_end(session, look);
}

// Half blocks turned into pixels are drawn afresh by the next paint, a picture of pixels
// fitted to cells of another size too; a text screen looks the same as before.
void TerminalDisplay::show_as(const TerminalLook& look) {
    if (look == look_) {
        return;
    }
    if (look_.graphics != GraphicsProtocol::kitty) {
        take_apc_pictures_away_at_the_end(session_, look);
    }
    look_ = look;
    session_.write(painter_.use_pixels(pixel_painter(look)));
    picture_.reset();
}

// Pixels would bring colours back to a terminal told to show none.
bool TerminalDisplay::as_pixels() const {
    return look_.graphics != GraphicsProtocol::cells && depth_ != ColourDepth::none;
}

// The longest words first; a narrow terminal gets the shorter ones.
std::vector<std::string> TerminalDisplay::status() const {
    if (!note_.empty()) {
        return note_;
    }
    std::string shown;
    if (!screen_.is_graphics_mode()) {
        shown = std::to_string(screen_.width()) + "×25 text";
    } else if (depth_ == ColourDepth::none) {
        shown = graphics_words(screen_.mode()) + " in quarter blocks";
    } else if (!as_pixels()) {
        shown = graphics_words(screen_.mode()) + " in half blocks";
    } else {
        shown = graphics_words(screen_.mode()) + " as pixels";
    }
    return {shown + " · Ctrl-C ends the run", shown + " · Ctrl-C ends", "Ctrl-C ends"};
}

// The text cells; in the graphics modes the characters written there, light grey on black,
// because the attributes then choose palettes and not cell colours.
Frame TerminalDisplay::cell_frame() const {
    Frame frame(screen_.width(), Screen::rows);
    bool graphics = screen_.is_graphics_mode();
    for (int row = 0; row < frame.height; ++row) {
        for (int column = 0; column < frame.width; ++column) {
            Cell& cell = frame.at(row, column);
            cell.glyph = utf8_of(screen_.character_at(row + 1, column + 1));
            if (!graphics) {
                cell.style =
                    attribute_style(screen_.attribute_at(row + 1, column + 1), screen_.adapter());
            }
        }
    }
    if (screen_.reading_typed_line()) {
        frame.cursor = CellPosition{screen_.cursor_row() - 1, screen_.cursor_column() - 1};
    }
    return frame;
}

// Rendering the display is the costly part of a paint, so the picture (and its half blocks)
// is made again only when the display has changed. As pixels it shows the typed-line cursor
// itself, the terminal's own being hidden over the picture.
void TerminalDisplay::update_picture() {
    bool typing = screen_.reading_typed_line();
    PictureSource source{screen_.generation(),          screen_.mode(), screen_.palette(),
                         screen_.graphics_background(), typing,         screen_.cursor_row(),
                         screen_.cursor_column()};
    if (picture_ && source == picture_source_) {
        return;
    }
    picture_ = core_.render_display(screen_, BlinkPhase{true, as_pixels() && typing});
    half_blocks_.reset();
    if (!as_pixels()) {
        half_blocks_ = terminal_picture::graphics_frame(
            screen_, *picture_, depth_ == ColourDepth::none ? core_.dither : nullptr);
    }
    picture_source_ = source;
}

Frame TerminalDisplay::frame() {
    bool picture = screen_.is_graphics_mode();
    if (picture) {
        update_picture();
    }
    Frame frame = !picture       ? cell_frame()
                  : half_blocks_ ? *half_blocks_
                                 : Frame(80, terminal_picture::picture_rows(screen_));
    if (picture && !half_blocks_) {
        frame.picture = &*picture_;
    }
    frame.focus_row = screen_.cursor_row() - 1;
    frame.status = status();
    frame.status_must_be_seen = !note_.empty();
    return frame;
}

bool TerminalDisplay::refresh() {
    if (session_.attend_to_signals()) {
        painter_.forget();
    }
    TerminalSize size = session_.size();
    if (!size.cell.known()) {
        size.cell = look_.cell;
    }
    session_.write(painter_.paint(frame(), size));
    last_paint_ = Clock::now();
    return !painter_.shows_notice();
}

void TerminalDisplay::refresh_now_and_then() {
    if (Clock::now() - last_paint_ >= output_repaint_interval) {
        refresh();
    }
}

} // namespace tovek
