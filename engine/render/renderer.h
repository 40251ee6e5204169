#pragma once
// The renderer interface: one frame after another, drawn through a RenderContext (textured
// triangles queued for SDL, turned pictures on a frame in memory drawn by the context itself),
// then shown (a window) or kept (memory):
//   SoftwareRenderer (software_renderer.h): SDL's software renderer on a frame in memory, for
//     headless runs, screenshots and tests;
//   WindowRenderer (window_renderer.h): an SDL window, drawn by the system's accelerated
//     renderer, or exactly as the SoftwareRenderer draws and then copied onto the window.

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
    RenderContext& beginFrame(Size visible, Rgba8 clear = {0, 0, 0, 255});
    // Sends the queued draws and shows the frame: finishFrame, then show.
    void endFrame();
    // Sends the queued draws; the frame can then be read, before it is shown.
    void finishFrame();
    // Shows the finished frame (nothing for a frame in memory). A shown frame cannot be
    // read back reliably on every device.
    void show() { present(); }
    RenderContext& context() { return *m_context; }

    // The frame drawn so far (during a frame) or last finished, RGBA, opaque.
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
    // The surface the device draws into, when the renderer owns one.
    SDL_Surface* target() const { return m_target; }
    // A frame in memory (32-bit RGB, one format for every frame so that blending rounds the
    // same way everywhere) and SDL's software renderer drawing into it; false (logged) when
    // either cannot be made.
    static bool makeMemoryFrame(int width, int height, SDL_Renderer*& device, SDL_Surface*& frame);

private:
    SDL_Renderer* m_device;
    SDL_Surface* m_target;
    std::unique_ptr<RenderContext> m_context;
};

}  // namespace eng
