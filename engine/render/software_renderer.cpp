#include "engine/render/software_renderer.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace eng {

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::create(int width, int height) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("renderer: no frame of %d x %d", width, height);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log("renderer: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* device = SDL_CreateSoftwareRenderer(surface);
    if (!device) {
        log("renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SoftwareRenderer>(new SoftwareRenderer(device, surface));
}

}  // namespace eng
