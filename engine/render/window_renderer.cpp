#include "engine/render/window_renderer.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace eng {

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window* window) {
    SDL_Renderer* device = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!device) {
        log("renderer: no drawing in the window (%s)", window ? SDL_GetError() : "no window");
        return nullptr;
    }
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(device));
}

void WindowRenderer::present() { SDL_RenderPresent(device()); }

}  // namespace eng
