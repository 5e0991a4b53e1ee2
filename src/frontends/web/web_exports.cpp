// The C functions the page calls (tovek.js exports them): each reaches the page's one
// interpreter, which lives as long as the page.
#include "frontends/web/web_front_end.hpp"

#include <emscripten.h>

#include <cstdint>

namespace {
tovek::WebFrontEnd& the_page_interpreter() {
    static tovek::WebFrontEnd interpreter;
    return interpreter;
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
    const auto& picture = the_page_interpreter().picture({characters_lit != 0, cursor_lit != 0});
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(picture.data()));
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

} // extern "C"
