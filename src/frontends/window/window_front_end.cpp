#include "frontends/window/window_front_end.hpp"

#include <SDL.h>

namespace tovek {

RunResult run_window(const FrontEndOptions&) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return {RunStatus::no_interface, std::string("no display: ") + SDL_GetError()};
    }
    SDL_Quit();
    return {RunStatus::no_interface, "the window is being built"};
}

} // namespace tovek
