/*
 * Carries a frame from clearing to readable pixels on an SDL renderer that the object owns.
 * beginFrame gives the context a new mapping, draws collect in that context, finishFrame pushes
 * them through to the device, and present, which a subclass may override, shows them. readPixels
 * works in mid-frame as well as after finishFrame.
 */
#include "engine/render/renderer.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace eng {

Renderer::Renderer(SDL_Renderer* device, SDL_Surface* target)
    : m_device(device), m_target(target), m_context(std::make_unique<RenderContext>(device, target)) {}

Renderer::~Renderer() {
    m_context.reset();  // device textures go before their device
    SDL_DestroyRenderer(m_device);
    if (m_target) SDL_FreeSurface(m_target);
}

RenderContext& Renderer::beginFrame(Size visible, Rgba8 clear) {
    // The mapping is rebuilt from the device's present output size, so a size change takes effect
    // with the next frame.
    m_context->beginFrame(ViewMapping(visible, pixelWidth(), pixelHeight()), clear);
    return *m_context;
}

void Renderer::endFrame() {
    finishFrame();
    present();
}

void Renderer::finishFrame() {
    m_context->endFrame();
    // SDL batches render commands itself, so the target surface may lack the last draws until this
    // flush.
    SDL_RenderFlush(m_device);
}

bool Renderer::makeMemoryFrame(int width, int height, SDL_Renderer*& device, SDL_Surface*& frame) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        log("renderer: no frame of %d x %d", width, height);
        return false;
    }
    frame = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!frame) {
        log("renderer: %s", SDL_GetError());
        return false;
    }
    device = SDL_CreateSoftwareRenderer(frame);
    if (!device) {
        log("renderer: %s", SDL_GetError());
        SDL_FreeSurface(frame);
        // The out-parameter must not keep pointing at the freed surface.
        frame = nullptr;
        return false;
    }
    return true;
}

Image Renderer::readPixels() const {
    m_context->flush();  // a frame in progress: what is queued so far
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
    // Alpha is the fourth byte of each pixel: a 2 x 1 frame has 8 bytes, and bytes 3 and 7 are
    // set.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // a frame is opaque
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
