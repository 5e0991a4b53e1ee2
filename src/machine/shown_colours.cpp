#include "machine/shown_colours.hpp"

#include "machine/drawing_host.hpp"
#include "machine/pixel_layout.hpp"
#include "machine/render.hpp"

namespace tovek {

namespace {

constexpr int text_colours = 16;

Rgb colour_at(const Picture& picture, int x) {
    std::size_t at = static_cast<std::size_t>(x) * 3;
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

} // namespace

std::vector<Rgb> shown_colours(ScreenMode mode) {
    // Every character solid, so that a text cell shows its foreground alone.
    Glyphs solid;
    solid.short_rows.fill(0xFF);
    solid.tall_rows.fill(0xFF);
    DrawingHost host([&solid]() -> const Glyphs& { return solid; });
    Screen screen(Adapter::colour, host);
    screen.set_screen_mode(mode);
    std::vector<Rgb> colours;
    if (mode == ScreenMode::text) {
        for (int colour = 0; colour < text_colours; ++colour) {
            screen.colour_memory()[colour * 2 + 1] = static_cast<uint8_t>(colour);
        }
        Picture picture = render_display(screen);
        int cell_width = picture.width / screen.width();
        for (int colour = 0; colour < text_colours; ++colour) {
            colours.push_back(colour_at(picture, colour * cell_width));
        }
        return colours;
    }
    int count = 1 << pixel_layout::bits_per_pixel(mode);
    for (int colour = 0; colour < count; ++colour) {
        pixel_layout::put_pixel(screen.colour_memory(), mode, colour, 0, colour);
    }
    Picture picture = render_display(screen);
    int wide = picture.width / pixel_layout::pixel_columns(mode);
    for (int colour = 0; colour < count; ++colour) {
        colours.push_back(colour_at(picture, colour * wide));
    }
    return colours;
}

} // namespace tovek
