#include "engine/render/render_context.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/device_textures.h"

namespace eng {
namespace {

// Textures no node holds any more are dropped this often (frames).
constexpr uint64_t kSweepInterval = 60;

SDL_BlendMode sdlBlend(BlendMode b) {
    return b == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Pixel positions go to the device on a 1/256 grid: a corner that float rounding puts at
// 15.99999 instead of 16 (a sprite turned 180 degrees) would otherwise cover a column more
// when SDL copies the rectangle in whole pixels.
float snap(float v) { return std::nearbyint(v * 256.0f) / 256.0f; }

// SDL's software renderer draws two triangles that form an axis-aligned rectangle as one
// scaled copy, which can mirror a picture but not turn it: a picture turned a quarter (a
// sprite at 90 degrees, a frame stored turned in its sheet) would come out mirrored instead.
// Moving one corner of such a triangle by a hair keeps it on the exact triangle path.
void keepQuarterTurnsOnTrianglePath(SDL_Vertex* v, const int* idx, size_t count) {
    for (size_t k = 0; k + 2 < count; k += 3) {
        SDL_Vertex& a = v[idx[k]];
        const SDL_Vertex& b = v[idx[k + 1]];
        const SDL_Vertex& c = v[idx[k + 2]];
        const bool sharesX = a.position.x == b.position.x || a.position.x == c.position.x ||
                             b.position.x == c.position.x;
        const bool sharesY = a.position.y == b.position.y || a.position.y == c.position.y ||
                             b.position.y == c.position.y;
        if (!sharesX || !sharesY) continue;
        const float e1x = b.position.x - a.position.x, e1y = b.position.y - a.position.y;
        const float e2x = c.position.x - a.position.x, e2y = c.position.y - a.position.y;
        const float det = e1x * e2y - e1y * e2x;
        if (det == 0) continue;
        const float t1u = b.tex_coord.x - a.tex_coord.x, t1v = b.tex_coord.y - a.tex_coord.y;
        const float t2u = c.tex_coord.x - a.tex_coord.x, t2v = c.tex_coord.y - a.tex_coord.y;
        const float dudx = (t1u * e2y - t2u * e1y) / det, dudy = (t2u * e1x - t1u * e2x) / det;
        const float dvdx = (t1v * e2y - t2v * e1y) / det, dvdy = (t2v * e1x - t1v * e2x) / det;
        if (std::fabs(dudx) < std::fabs(dudy) && std::fabs(dvdy) < std::fabs(dvdx)) {
            a.position.x += 1.0f / 256;
        }
    }
}

// SDL's software renderer (2.26) reads outside its buffers on textured triangles of about
// half a megapixel and more: a full-screen picture crashes it or shifts one of its halves.
// No triangle reaches the device larger than this many pixels across.
constexpr float kMaxTrianglePixels = 256;

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    auto mix = [t](uint8_t x, uint8_t y) {
        return static_cast<uint8_t>(std::lround(x + (static_cast<float>(y) - x) * t));
    };
    return Vertex{a.position + (b.position - a.position) * t,
                  {mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                   mix(a.color.a, b.color.a)},
                  a.uv + (b.uv - a.uv) * t};
}

// The extent in pixels of a set of world points under `view`.
Size pixelExtent(const ViewMapping& view, std::initializer_list<Vec2> points) {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 w : points) {
        Vec2 p = view.toPixels(w);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    return {x1 - x0, y1 - y0};
}

bool tooLarge(Size s) { return s.width > kMaxTrianglePixels || s.height > kMaxTrianglePixels; }

// Splits a triangle at the middle of its longest edge until every piece is small enough.
void splitTriangle(const ViewMapping& view, const Vertex& a, const Vertex& b, const Vertex& c,
                   std::vector<Vertex>& out) {
    if (!tooLarge(pixelExtent(view, {a.position, b.position, c.position}))) {
        out.insert(out.end(), {a, b, c});
        return;
    }
    const float ab = (b.position - a.position).length(), bc = (c.position - b.position).length(),
                ca = (a.position - c.position).length();
    if (ab >= bc && ab >= ca) {
        Vertex m = lerp(a, b, 0.5f);
        splitTriangle(view, a, m, c, out);
        splitTriangle(view, m, b, c, out);
    } else if (bc >= ca) {
        Vertex m = lerp(b, c, 0.5f);
        splitTriangle(view, a, b, m, out);
        splitTriangle(view, a, m, c, out);
    } else {
        Vertex m = lerp(c, a, 0.5f);
        splitTriangle(view, a, b, m, out);
        splitTriangle(view, m, b, c, out);
    }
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
    // A mesh with a large triangle goes on as small pieces (see kMaxTrianglePixels).
    const size_t whole = indices.size() - indices.size() % 3;
    for (size_t k = 0; k < whole; k += 3) {
        const Vertex &a = vertices[indices[k]], &b = vertices[indices[k + 1]], &c = vertices[indices[k + 2]];
        if (!tooLarge(pixelExtent(s.view, {a.position, b.position, c.position}))) continue;
        std::vector<Vertex> pieces;
        for (size_t j = 0; j < whole; j += 3) {
            splitTriangle(s.view, vertices[indices[j]], vertices[indices[j + 1]],
                          vertices[indices[j + 2]], pieces);
        }
        std::vector<int> order(pieces.size());
        for (size_t j = 0; j < order.size(); ++j) order[j] = static_cast<int>(j);
        drawTriangles(texture, pieces, order, blend);
        return;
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
        s.vertices.push_back(SDL_Vertex{{snap(p.x), snap(p.y)},
                                        {v.color.r, v.color.g, v.color.b, v.color.a},
                                        {v.uv.x, v.uv.y}});
    }
    for (size_t k = 0; k < whole; ++k) s.indices.push_back(base + indices[k]);
    if (device) {
        keepQuarterTurnsOnTrianglePath(s.vertices.data() + base, indices.data(), whole);
    }
    s.stats.triangles += static_cast<int>(whole / 3);
}

void RenderContext::drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) {
    static constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};
    const Vertex* c = quad.corner;
    const Size extent = m_impl->inFrame ? pixelExtent(m_impl->view, {c[0].position, c[1].position,
                                                                    c[2].position, c[3].position})
                                        : Size{};
    if (!tooLarge(extent)) {
        drawTriangles(texture, quad.corner, kQuadIndices, blend);
        return;
    }
    // A large picture goes as a grid of small quads, each still a rectangle, so the device
    // copies upright pieces exactly as it would have copied the whole.
    const int nx = static_cast<int>(std::ceil(extent.width / kMaxTrianglePixels));
    const int ny = static_cast<int>(std::ceil(extent.height / kMaxTrianglePixels));
    auto at = [&](int i, int j) {  // grid point i along bottom edge, j up the left edge
        const float u = static_cast<float>(i) / nx, v = static_cast<float>(j) / ny;
        return lerp(lerp(c[0], c[1], u), lerp(c[3], c[2], u), v);
    };
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const Vertex piece[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
            drawTriangles(texture, piece, kQuadIndices, blend);
        }
    }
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

AffineTransform RenderContext::snapToPixels(const AffineTransform& world) const {
    if (world.b != 0 || world.c != 0) return world;
    const ViewMapping& v = m_impl->view;
    const Vec2 p = v.toPixels(Vec2(world.tx, world.ty));
    const Vec2 snapped = v.toWorld(Vec2(std::round(p.x), std::round(p.y)));
    AffineTransform t = world;
    t.tx = snapped.x;
    t.ty = snapped.y;
    return t;
}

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
