#pragma once

#include "frontends/window/window_layout.hpp"
#include "machine/glyphs.hpp"
#include "machine/render.hpp"
#include "machine/screen.hpp"
#include "run/core_table.hpp"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tovek {

// The desktop window and what it shows: the display's picture exactly as a screenshot has it,
// enlarged as `place_picture` has it and framed in black, and at the end a bar under it. A picture
// is made and sent to the graphics side once for each look of the display; blinking only swaps the
// two halves' pictures.
class WindowDisplay {
  public:
    // The window, not yet shown, its pictures made by `core`; nothing, and SDL's reason in
    // `problem`, when it cannot be had.
    static std::unique_ptr<WindowDisplay> open(const CoreTable& core, std::string& problem);
    ~WindowDisplay();
    WindowDisplay(const WindowDisplay&) = delete;
    WindowDisplay& operator=(const WindowDisplay&) = delete;

    void show_window();
    void set_title(const std::string& utf8_title);
    void toggle_full_screen();
    // From now on the bar under the picture says `utf8_words`, in the PC's characters.
    void show_end_bar(std::string_view utf8_words, const Glyphs& glyphs);
    // The window has lost what it showed (uncovered, resized): the next paint draws it anew.
    void forget_shown() { shown_.reset(); }

    // Whether the window already shows the display in that blink half.
    bool shows(const Screen& screen, BlinkPhase phase) const;
    // Draws the display in that blink half.
    void paint(const Screen& screen, BlinkPhase phase);

  private:
    // A picture of the display made once and kept on the graphics side.
    struct Look {
        uint64_t generation = 0;
        BlinkPhase phase;
        bool operator==(const Look& other) const {
            return generation == other.generation &&
                   phase.characters_lit == other.phase.characters_lit &&
                   phase.cursor_lit == other.phase.cursor_lit;
        }
    };
    struct Kept {
        SDL_Texture* texture = nullptr;
        PixelSize size;
        std::optional<Look> look;
    };

    WindowDisplay(const CoreTable& core, SDL_Window* window, SDL_Renderer* renderer,
                  Uint32 texture_format)
        : core_(core), window_(window), renderer_(renderer), texture_format_(texture_format) {}

    SDL_Texture* texture_for(const Screen& screen, BlinkPhase phase);
    // A texture of the picture's size, made anew when the size changes; nothing when SDL has
    // none to give.
    SDL_Texture* texture_of_size(SDL_Texture*& texture, PixelSize& size, PixelSize wanted);
    bool fill(SDL_Texture* texture, const Picture& picture);
    void fit_window_to(PixelSize shown);
    // The window for `shown` at the whole `scale` where the work area has room for that and its
    // frame, the largest that fits otherwise; moved to the work area's middle when its frame
    // would leave the area.
    void place_window(PixelSize shown, std::optional<int> scale);
    void place_once_framed();

    const CoreTable& core_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    Uint32 texture_format_;
    std::array<Kept, 2> kept_; // one for each half of the blink
    std::optional<Look> shown_;
    std::optional<PixelSize> shown_size_; // the picture with the bar's rows under it
    bool framed_ = false;                 // placed since its frame was known
    SDL_Texture* bar_texture_ = nullptr;
    PixelSize bar_size_;
};

} // namespace tovek
