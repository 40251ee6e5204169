#include "engine/render/render_context.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/render/device_textures.h"

namespace eng {
namespace {

// Textures no node holds any more are dropped this often (frames).
constexpr uint64_t kSweepInterval = 60;

SDL_BlendMode sdlBlend(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

Quad makeQuad(const AffineTransform& world, const Rect& local, const UvRect& uv, Color4B color) {
    Quad q;
    q.corner[0] = {world.apply({local.minX(), local.minY()}), color, {uv.u0, uv.v1}};
    q.corner[1] = {world.apply({local.maxX(), local.minY()}), color, {uv.u1, uv.v1}};
    q.corner[2] = {world.apply({local.maxX(), local.maxY()}), color, {uv.u1, uv.v0}};
    q.corner[3] = {world.apply({local.minX(), local.maxY()}), color, {uv.u0, uv.v0}};
    return q;
}

struct RenderContext::Impl {
    explicit Impl(SDL_Renderer* d) : device(d), textures(d) {}

    SDL_Renderer* device;
    DeviceTextures textures;
    ViewMapping view;
    bool inFrame = false;
    uint64_t frames = 0;
    RenderStats stats;

    // The batch being gathered.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* batchTexture = nullptr;
    BlendMode batchBlend = BlendMode::Alpha;

    std::vector<PixelRect> clips;  // never empty inside a frame; back() is in effect

    void applyClip() {
        const PixelRect& c = clips.back();
        SDL_Rect r{c.x, c.y, c.w, c.h};
        SDL_RenderSetClipRect(device, &r);
    }

    void flush() {
        if (indices.empty()) return;
        if (batchTexture) {
            SDL_SetTextureBlendMode(batchTexture, sdlBlend(batchBlend));
        } else {
            SDL_SetRenderDrawBlendMode(device, sdlBlend(batchBlend));
        }
        SDL_RenderGeometry(device, batchTexture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        ++stats.drawCalls;
        vertices.clear();
        indices.clear();
    }
};

RenderContext::RenderContext(SDL_Renderer* device) : m_impl(std::make_unique<Impl>(device)) {}

RenderContext::~RenderContext() = default;

void RenderContext::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices, BlendMode blend) {
    Impl& s = *m_impl;
    if (!s.inFrame || indices.size() < 3 || s.clips.back().empty()) return;
    for (int i : indices) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return;  // a broken mesh draws nothing
    }
    SDL_Texture* device = nullptr;
    if (texture) {
        bool uploaded = false;
        device = s.textures.get(*texture, &uploaded);
        if (uploaded) ++s.stats.textureUploads;
        if (!device) return;
    }
    if (!s.indices.empty() && (device != s.batchTexture || blend != s.batchBlend)) s.flush();
    s.batchTexture = device;
    s.batchBlend = blend;

    const int base = static_cast<int>(s.vertices.size());
    for (const Vertex& v : vertices) {
        Vec2 p = s.view.toPixels(v.position);
        s.vertices.push_back(SDL_Vertex{{p.x, p.y}, {v.color.r, v.color.g, v.color.b, v.color.a},
                                        {v.uv.x, v.uv.y}});
    }
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t k = 0; k < whole; ++k) s.indices.push_back(base + indices[k]);
    s.stats.triangles += static_cast<int>(whole / 3);
}

void RenderContext::drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    drawTriangles(texture, quad.corner, kQuadIndices, blend);
}

void RenderContext::pushClip(const Rect& world) {
    Impl& s = *m_impl;
    if (!s.inFrame) return;
    s.flush();
    s.clips.push_back(intersect(s.clips.back(), s.view.toPixels(world)));
    if (!s.clips.back().empty()) s.applyClip();
}

void RenderContext::popClip() {
    Impl& s = *m_impl;
    if (!s.inFrame || s.clips.size() <= 1) return;  // the picture area itself is never popped
    s.flush();
    s.clips.pop_back();
    s.applyClip();
}

void RenderContext::flush() { m_impl->flush(); }

const ViewMapping& RenderContext::view() const { return m_impl->view; }

const RenderStats& RenderContext::stats() const { return m_impl->stats; }

uint64_t RenderContext::frameNumber() const { return m_impl->frames; }

void RenderContext::beginFrame(const ViewMapping& view) {
    Impl& s = *m_impl;
    s.view = view;
    s.inFrame = true;
    ++s.frames;
    s.stats = {};
    s.vertices.clear();
    s.indices.clear();
    s.clips.assign(1, view.pictureArea());
    s.applyClip();
}

void RenderContext::endFrame() {
    Impl& s = *m_impl;
    if (!s.inFrame) return;
    s.flush();
    s.inFrame = false;
    SDL_RenderSetClipRect(s.device, nullptr);
    if (s.frames % kSweepInterval == 0) s.textures.sweepUnused();
}

void RenderContext::releaseDeviceTextures() { m_impl->textures.clear(); }

int RenderContext::deviceTextureCount() const { return m_impl->textures.size(); }

}  // namespace eng
