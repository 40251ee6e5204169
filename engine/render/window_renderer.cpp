/*
 * Shows finished frames in an SDL window, either through an accelerated renderer or by copying a
 * frame kept in memory. create falls back from the first to the second, so way() can differ from
 * what was asked for; present and isStale branch on that stored value.
 */
#include "engine/render/window_renderer.h"

#include <SDL.h>

#include "engine/base/log.h"

namespace eng {
namespace {

void windowPixels(SDL_Window* window, int& w, int& h) {
    // Zeroed first, so both hold defined values even if SDL writes nothing.
    w = h = 0;
    SDL_GetWindowSizeInPixels(window, &w, &h);
}

}  // namespace

std::unique_ptr<WindowRenderer> WindowRenderer::create(SDL_Window* window, WindowDrawing way) {
    if (!window) {
        log("renderer: no window to draw in");
        return nullptr;
    }
    if (way == WindowDrawing::Accelerated) {
        if (SDL_Renderer* device = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            return std::unique_ptr<WindowRenderer>(new WindowRenderer(device, nullptr, window, way));
        }
        log("renderer: no accelerated drawing (%s); drawing exactly in memory", SDL_GetError());
    }
    int w, h;
    windowPixels(window, w, h);
    SDL_Renderer* device = nullptr;
    SDL_Surface* frame = nullptr;
    if (!makeMemoryFrame(w, h, device, frame)) return nullptr;
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(device, frame, window, WindowDrawing::Exact));
}

bool WindowRenderer::isStale() const {
    if (m_way != WindowDrawing::Exact) return false;
    int w, h;
    windowPixels(m_window, w, h);
    // A frame made at 800 by 600 is stale once the window measures 1600 by 1200.
    return w != pixelWidth() || h != pixelHeight();
}

void WindowRenderer::present() {
    if (m_way == WindowDrawing::Accelerated) {
        SDL_RenderPresent(device());
        return;
    }
    // Fetched again for each frame, because SDL invalidates the window surface when the window is
    // resized.
    SDL_Surface* shown = SDL_GetWindowSurface(m_window);
    if (!shown) {
        logOnce("window-surface", "renderer: the window shows nothing (%s)", SDL_GetError());
        return;
    }
    SDL_BlitSurface(target(), nullptr, shown, nullptr);
    SDL_UpdateWindowSurface(m_window);
}

}  // namespace eng
