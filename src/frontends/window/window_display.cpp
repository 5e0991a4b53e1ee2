#include "frontends/window/window_display.hpp"

#include "frontends/window/window_end_bar.hpp"

#include <algorithm>
#include <span>
#include <string_view>

namespace tovek {

namespace {
// The text modes' picture, which the window first opens for.
constexpr PixelSize text_picture{640, 400};

// The window's own pixel format where the renderer takes it, or another 32-bit one, so that
// drawing the picture enlarged needs no conversion on the way; the picture's format otherwise.
Uint32 texture_format_of(SDL_Window* window, SDL_Renderer* renderer) {
    auto plain_32_bit = [](Uint32 format) {
        return !SDL_ISPIXELFORMAT_FOURCC(format) && SDL_BYTESPERPIXEL(format) == 4 &&
               !SDL_ISPIXELFORMAT_ALPHA(format);
    };
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) {
        return SDL_PIXELFORMAT_RGB24;
    }
    std::span<const Uint32> formats(info.texture_formats, info.num_texture_formats);
    Uint32 own = SDL_GetWindowPixelFormat(window);
    if (plain_32_bit(own) && std::find(formats.begin(), formats.end(), own) != formats.end()) {
        return own;
    }
    auto other = std::find_if(formats.begin(), formats.end(), plain_32_bit);
    return other != formats.end() ? *other : Uint32{SDL_PIXELFORMAT_RGB24};
}

// OpenGL drawn by the processor (no graphics card: a virtual machine, a remote or virtual
// desktop) costs many times more processor time a picture than SDL's own drawing into the
// window's shared memory, which a cursor blinking at a prompt would feel.
bool draws_with_emulated_graphics(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 ||
        std::string_view(info.name).find("opengl") == std::string_view::npos) {
        return false;
    }
    constexpr unsigned int gl_renderer = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = get_string ? get_string(gl_renderer) : nullptr;
    if (!name) {
        return false;
    }
    std::string_view drawn_by(reinterpret_cast<const char*>(name));
    for (std::string_view emulated : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
        if (drawn_by.find(emulated) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

// The graphics card's renderer where there is one, SDL's own drawing otherwise; a renderer
// the student chose (SDL_RENDER_DRIVER) as it is.
SDL_Renderer* choose_renderer(SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) &&
        draws_with_emulated_graphics(renderer)) {
        SDL_DestroyRenderer(renderer);
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    return renderer;
}

// The desktop less its panels (the work area its window manager tells); a desktop that does
// not say has room for the text twice over.
PixelArea usable_area(int display) {
    SDL_Rect room;
    if (SDL_GetDisplayUsableBounds(display, &room) != 0) {
        return {0, 0, text_picture.width * 2, text_picture.height * 2};
    }
    return {room.x, room.y, room.w, room.h};
}

PixelSize size_of(PixelArea area) {
    return {area.width, area.height};
}

// The title bar and borders the window manager gives the window, known once it is shown; none
// before, or with no window manager.
WindowFrame frame_of(SDL_Window* window) {
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0) {
        return {};
    }
    return frame;
}
} // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::open(const CoreTable& core, std::string& problem) {
    PixelSize size = window_size(text_picture, std::nullopt, size_of(usable_area(0)));
    SDL_Window* window = SDL_CreateWindow(
        "tovek", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width, size.height,
        SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        problem = SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* renderer = choose_renderer(window);
    if (!renderer) {
        problem = SDL_GetError();
        SDL_DestroyWindow(window);
        return nullptr;
    }
    // Smaller than the picture, the window shows the picture's middle at its own size.
    SDL_SetWindowMinimumSize(window, text_picture.width / 2, text_picture.height / 2);
    return std::unique_ptr<WindowDisplay>(
        new WindowDisplay(core, window, renderer, texture_format_of(window, renderer)));
}

WindowDisplay::~WindowDisplay() {
    for (Kept& kept : kept_) {
        if (kept.texture) {
            SDL_DestroyTexture(kept.texture);
        }
    }
    if (bar_texture_) {
        SDL_DestroyTexture(bar_texture_);
    }
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
}

void WindowDisplay::show_window() {
    SDL_ShowWindow(window_);
    place_window(shown_size_.value_or(text_picture), std::nullopt);
    shown_.reset();
}

void WindowDisplay::set_title(const std::string& utf8_title) {
    SDL_SetWindowTitle(window_, utf8_title.c_str());
}

void WindowDisplay::toggle_full_screen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    shown_.reset();
}

void WindowDisplay::show_end_bar(std::string_view utf8_words, const Glyphs& glyphs) {
    Picture bar =
        end_bar_picture(utf8_words, glyphs, shown_size_ ? shown_size_->width : text_picture.width);
    if (!texture_of_size(bar_texture_, bar_size_, {bar.width, bar.height}) ||
        !fill(bar_texture_, bar)) {
        bar_size_ = {};
    }
    shown_.reset();
}

// When the display changes between the 400 and the 480 pixel rows, or the end's bar comes, a
// window of the usual size changes with it, keeping its whole scale while the desktop has
// room, the largest that fits otherwise; a full screen or maximised one stays as it is.
void WindowDisplay::fit_window_to(PixelSize shown) {
    std::optional<PixelSize> before = shown_size_;
    shown_size_ = shown;
    if (!before || *before == shown) {
        return;
    }
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) {
        return;
    }
    PixelSize now;
    SDL_GetWindowSize(window_, &now.width, &now.height);
    place_window(shown, whole_scale(now, *before));
}

// The window manager tells the window's frame only a moment after the window is shown: the
// window is placed again then, once, for the work area to hold its frame too; a window moved
// or sized by the student afterwards stays as the student has it.
void WindowDisplay::place_once_framed() {
    if (framed_ || frame_of(window_) == WindowFrame{}) {
        return;
    }
    framed_ = true;
    if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED))) {
        place_window(shown_size_.value_or(text_picture), std::nullopt);
    }
}

void WindowDisplay::place_window(PixelSize shown, std::optional<int> scale) {
    int display = SDL_GetWindowDisplayIndex(window_);
    PixelArea area = usable_area(display < 0 ? 0 : display);
    WindowFrame frame = frame_of(window_);
    PixelArea now;
    SDL_GetWindowPosition(window_, &now.x, &now.y);
    SDL_GetWindowSize(window_, &now.width, &now.height);
    PixelSize size = window_size(shown, scale, room_inside(size_of(area), frame));
    if (size != size_of(now)) {
        SDL_SetWindowSize(window_, size.width, size.height);
    }
    if (!frame_within(area, {now.x, now.y, size.width, size.height}, frame)) {
        PixelArea centred = centred_with_frame(area, size, frame);
        SDL_SetWindowPosition(window_, centred.x, centred.y);
    }
}

SDL_Texture* WindowDisplay::texture_for(const Screen& screen, BlinkPhase phase) {
    Kept& kept = kept_[phase.characters_lit ? 1 : 0];
    Look look{screen.generation(), phase};
    if (kept.look == look) {
        return kept.texture;
    }
    Picture picture = core_.render_display(screen, phase);
    kept.look.reset();
    if (texture_of_size(kept.texture, kept.size, {picture.width, picture.height}) &&
        fill(kept.texture, picture)) {
        kept.look = look;
    }
    return kept.texture;
}

SDL_Texture* WindowDisplay::texture_of_size(SDL_Texture*& texture, PixelSize& size,
                                            PixelSize wanted) {
    if (texture && size == wanted) {
        return texture;
    }
    if (texture) {
        SDL_DestroyTexture(texture);
    }
    texture = SDL_CreateTexture(renderer_, texture_format_, SDL_TEXTUREACCESS_STREAMING,
                                wanted.width, wanted.height);
    size = wanted;
    if (texture) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest); // never blurred
    }
    return texture;
}

bool WindowDisplay::fill(SDL_Texture* texture, const Picture& picture) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    int converted =
        SDL_ConvertPixels(picture.width, picture.height, SDL_PIXELFORMAT_RGB24, picture.rgb.data(),
                          picture.width * 3, texture_format_, pixels, pitch);
    SDL_UnlockTexture(texture);
    return converted == 0;
}

bool WindowDisplay::shows(const Screen& screen, BlinkPhase phase) const {
    return shown_ == Look{screen.generation(), phase};
}

void WindowDisplay::paint(const Screen& screen, BlinkPhase phase) {
    SDL_Texture* texture = texture_for(screen, phase);
    const PixelSize picture = kept_[phase.characters_lit ? 1 : 0].size;
    fit_window_to({picture.width, picture.height + bar_size_.height});
    place_once_framed();
    PixelSize drawable;
    if (SDL_GetRendererOutputSize(renderer_, &drawable.width, &drawable.height) != 0) {
        SDL_GetWindowSize(window_, &drawable.width, &drawable.height);
    }
    Placement place = place_picture(drawable, picture, bar_size_.height);
    bool framed = place.x > 0 || place.y > 0 || place.x + place.width < drawable.width ||
                  place.y + place.height + place.bar_height < drawable.height;
    if (framed || !texture) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    if (texture) {
        SDL_Rect destination{place.x, place.y, place.width, place.height};
        SDL_RenderCopy(renderer_, texture, nullptr, &destination);
    }
    if (bar_texture_ && place.bar_height > 0) {
        SDL_Rect strip{place.x, place.y + place.height, place.width, place.bar_height};
        SDL_RenderCopy(renderer_, bar_texture_, nullptr, &strip);
    }
    SDL_RenderPresent(renderer_);
    shown_ = Look{screen.generation(), phase};
}

} // namespace tovek
