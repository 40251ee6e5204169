#pragma once
// The window backend: SDL's software renderer drawing onto an SDL window's surface, so that a
// frame in the window has exactly the pixels the SoftwareRenderer gives for it. The frame
// follows the window's size; endFrame shows it.

#include <memory>

#include "engine/render/renderer.h"

struct SDL_Window;

namespace eng {

class WindowRenderer : public Renderer {
public:
    // `window` is borrowed and must outlive the renderer. Null, with a log line, when SDL
    // cannot draw into it.
    static std::unique_ptr<WindowRenderer> create(SDL_Window* window);

protected:
    void present() override;

private:
    using Renderer::Renderer;
};

}  // namespace eng
