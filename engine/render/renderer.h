#pragma once
// The renderer interface: one frame after another, drawn through a RenderContext, then shown
// (a window) or kept (memory). Both backends draw with SDL's software renderer, so the same
// frame gives the same pixels in a window and in memory:
//   SoftwareRenderer (software_renderer.h): a picture in memory, for headless runs and tests;
//   WindowRenderer (window_renderer.h): an SDL window.

#include <memory>

#include "engine/base/types.h"
#include "engine/render/image.h"
#include "engine/render/render_context.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Renderer {
public:
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Starts a frame showing the visible design rectangle `visible` (design units, origin at
    // 0,0), fitted to the frame's pixels; the frame is cleared to `clear` first (and so are
    // the bars, if the frame's aspect differs). Returns the context to draw with.
    RenderContext& beginFrame(Size visible, Color4B clear = {0, 0, 0, 255});
    // Sends the queued draws and shows the frame.
    void endFrame();
    RenderContext& context() { return *m_context; }

    // The frame drawn last (after endFrame) or so far (during a frame), RGBA.
    // An empty image when the device cannot be read.
    Image readPixels() const;
    // The frame's size in pixels.
    int pixelWidth() const;
    int pixelHeight() const;

protected:
    // Takes ownership of `device` and of `target`, the surface it draws into if it has one
    // of its own (freed after the device).
    explicit Renderer(SDL_Renderer* device, SDL_Surface* target = nullptr);
    virtual void present() {}
    SDL_Renderer* device() const { return m_device; }

private:
    SDL_Renderer* m_device;
    SDL_Surface* m_target;
    std::unique_ptr<RenderContext> m_context;
};

}  // namespace eng
