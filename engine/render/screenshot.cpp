/*
 * Draws the running scene once through a temporary SoftwareRenderer and returns or saves the
 * pixels. An empty image carries failure from captureFrame to saveScreenshot, which turns it into
 * an error text.
 */
#include "engine/render/screenshot.h"

#include <cmath>

#include "engine/render/software_renderer.h"
#include "engine/scene/conductor.h"

namespace eng {

Image captureFrame() {
    Conductor* d = &Conductor::instance();
    const Size visible = d->getVisibleSize();
    // Rounds to the nearest pixel: a visible height of 767.6 gives 768 rows, where a bare cast
    // would give 767.
    auto renderer = SoftwareRenderer::create(static_cast<int>(std::lround(visible.width)),
                                             static_cast<int>(std::lround(visible.height)));
    if (!renderer) return {};
    d->drawScene(renderer->beginFrame(visible));
    renderer->endFrame();
    return renderer->readPixels();
}

bool saveScreenshot(const std::filesystem::path& file, std::string* error) {
    Image frame = captureFrame();
    if (frame.empty()) {
        if (error) *error = "no frame to draw";
        return false;
    }
    if (!writePng(frame, file)) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace eng
