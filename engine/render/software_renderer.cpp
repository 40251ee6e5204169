/*
 * Creates the surface and device together, then hands both to a renderer that owns them, or
 * returns null.
 */
#include "engine/render/software_renderer.h"

namespace eng {

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::create(int width, int height) {
    SDL_Renderer* device = nullptr;
    SDL_Surface* frame = nullptr;
    if (!makeMemoryFrame(width, height, device, frame)) return nullptr;
    return std::unique_ptr<SoftwareRenderer>(new SoftwareRenderer(device, frame));
}

}  // namespace eng
