#include "engine/render/renderer.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace eng {

Renderer::Renderer(SDL_Renderer* device, SDL_Surface* target)
    : m_device(device), m_target(target), m_context(std::make_unique<RenderContext>(device)) {}

Renderer::~Renderer() {
    m_context.reset();  // device textures go before their device
    SDL_DestroyRenderer(m_device);
    if (m_target) SDL_FreeSurface(m_target);
}

RenderContext& Renderer::beginFrame(Size visible, Color4B clear) {
    SDL_RenderSetClipRect(m_device, nullptr);
    SDL_SetRenderDrawBlendMode(m_device, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_device, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(m_device);
    m_context->beginFrame(ViewMapping(visible, pixelWidth(), pixelHeight()));
    return *m_context;
}

void Renderer::endFrame() {
    m_context->endFrame();
    present();
}

Image Renderer::readPixels() const {
    Image image;
    image.width = pixelWidth();
    image.height = pixelHeight();
    if (image.empty()) return {};
    image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
    if (SDL_RenderReadPixels(m_device, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                             image.width * 4) != 0) {
        log("renderer: cannot read the frame (%s)", SDL_GetError());
        return {};
    }
    return image;
}

int Renderer::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_device, &w, &h);
    return w;
}

int Renderer::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_device, &w, &h);
    return h;
}

}  // namespace eng
