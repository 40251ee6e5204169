#pragma once
// The window backend, in one of two ways:
//   Accelerated: the system's accelerated SDL renderer draws into the window (fast; the
//     picture is the software one up to rounding at edges and in blending). When the system
//     has none, the exact way is used.
//   Exact: each frame is drawn in memory exactly as the SoftwareRenderer draws it, then copied
//     onto the window, so the window shows a screenshot's very pixels. Slower.
// In both, readPixels between finishFrame and show reads the frame the window is about to show.

#include <memory>

#include "engine/render/renderer.h"

struct SDL_Window;

namespace eng {

enum class WindowDrawing { Accelerated, Exact };

class WindowRenderer : public Renderer {
public:
    // `window` is borrowed and must outlive the renderer. Null, with a log line, when SDL
    // cannot draw into it.
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window,
                                                  WindowDrawing way = WindowDrawing::Accelerated);
    WindowDrawing way() const { return m_way; }
    // An exact frame keeps the size it was made with: true once the window's size differs,
    // and the host then makes a new renderer (textures are uploaded again on first use).
    bool isStale() const;

protected:
    void present() override;

private:
    WindowRenderer(SDL_Renderer* device, SDL_Surface* frame, SDL_Window* window, WindowDrawing way)
        : Renderer(device, frame), m_window(window), m_way(way) {}
    SDL_Window* m_window;
    WindowDrawing m_way;
};

}  // namespace eng
