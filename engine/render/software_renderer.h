#pragma once
// The in-memory backend: SDL's software renderer drawing into a frame of its own. Needs no
// display; headless runs, screenshots and pixel tests use it.

#include <memory>

#include "engine/render/renderer.h"

namespace eng {

class SoftwareRenderer : public Renderer {
public:
    // A frame of `width` x `height` pixels; null, with a log line, when it cannot be made.
    static std::unique_ptr<SoftwareRenderer> create(int width, int height);

private:
    using Renderer::Renderer;
};

}  // namespace eng
