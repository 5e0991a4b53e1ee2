// The C functions the page calls (tovek.js exports them): each reaches the page's one
// interpreter, or its one maker of screen images, which live as long as the page.
#include "frontends/web/web_front_end.hpp"
#include "frontends/web/web_screen_maker.hpp"

#include <emscripten.h>

#include <cstdint>
#include <span>

namespace {
tovek::WebFrontEnd& the_page_interpreter() {
    static tovek::WebFrontEnd interpreter;
    return interpreter;
}

tovek::WebScreenMaker& the_page_screen_maker() {
    static tovek::WebScreenMaker maker;
    return maker;
}

int address_of(const void* data) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(data));
}
} // namespace

extern "C" {

// Asynchronous for the page (Asyncify): the promise of the exit status once the run ends.
EMSCRIPTEN_KEEPALIVE int tovek_web_run(const char* program) {
    return the_page_interpreter().run(program);
}

EMSCRIPTEN_KEEPALIVE int tovek_web_key(const char* key, int modifiers) {
    return the_page_interpreter().press(key, modifiers) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tovek_web_stop() {
    the_page_interpreter().stop();
}

// A pointer into the module's memory, valid until the next picture.
EMSCRIPTEN_KEEPALIVE int tovek_web_picture(int characters_lit, int cursor_lit) {
    return address_of(
        the_page_interpreter().picture({characters_lit != 0, cursor_lit != 0}).data());
}

EMSCRIPTEN_KEEPALIVE int tovek_web_picture_width() {
    return the_page_interpreter().picture_width();
}

EMSCRIPTEN_KEEPALIVE int tovek_web_picture_height() {
    return the_page_interpreter().picture_height();
}

EMSCRIPTEN_KEEPALIVE int tovek_web_blinks() {
    return the_page_interpreter().blinks() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double tovek_web_display_generation() {
    return the_page_interpreter().display_generation();
}

// The screen image of the picture in the `size` bytes at `bytes`, for the mode and the
// dithering named as on the command line: 1 when made, 0 when not (the problem says why). The
// image and its preview are in the module's memory until the next is made.
EMSCRIPTEN_KEEPALIVE int tovek_web_make_screen(const uint8_t* bytes, int size, const char* mode,
                                               const char* dither) {
    std::span<const uint8_t> picture(bytes, static_cast<std::size_t>(size));
    return the_page_screen_maker().make(picture, mode, dither) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* tovek_web_made_problem() {
    return the_page_screen_maker().problem().c_str();
}

EMSCRIPTEN_KEEPALIVE int tovek_web_made_image() {
    return address_of(the_page_screen_maker().image().data());
}

EMSCRIPTEN_KEEPALIVE int tovek_web_made_image_size() {
    return static_cast<int>(the_page_screen_maker().image().size());
}

// RGBA, alpha 255, as the lesson's screen is drawn.
EMSCRIPTEN_KEEPALIVE int tovek_web_made_preview() {
    return address_of(the_page_screen_maker().preview().data());
}

EMSCRIPTEN_KEEPALIVE int tovek_web_made_preview_width() {
    return the_page_screen_maker().preview_width();
}

EMSCRIPTEN_KEEPALIVE int tovek_web_made_preview_height() {
    return the_page_screen_maker().preview_height();
}

} // extern "C"
