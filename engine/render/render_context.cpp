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
float snap(float v) {
    const float x = v * 256.0f;
    // nearbyint without a library call: adding and taking away 1.5 * 2^23 rounds a float
    // below 2^22 to a whole number, half to even, as nearbyint does by default.
    if (std::fabs(x) < 4194304.0f) return ((x + 12582912.0f) - 12582912.0f) / 256.0f;
    return std::nearbyint(x) / 256.0f;
}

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

// A draw of the frame's queue.
struct Command {
    enum class Kind : uint8_t { Triangles, Picture, Clip };
    Kind kind = Kind::Triangles;
    BlendMode blend = BlendMode::Alpha;
    SDL_Texture* texture = nullptr;  // Triangles (null: filled with the vertex colours)
    int firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;  // Triangles
    int picture = 0;                 // Picture: index into the frame's pictures
    PixelRect clip;                  // Clip: the clip from here on; Picture: the clip it draws in
};

struct PictureDraw {
    RasterPicture picture;
    RasterQuad quad;
    Rgba8 color;
};

bool sameColour(const Quad& q) {
    const Rgba8 c = q.corner[0].color;
    for (int i = 1; i < 4; ++i) {
        const Rgba8 d = q.corner[i].color;
        if (d.r != c.r || d.g != c.g || d.b != c.b || d.a != c.a) return false;
    }
    return true;
}

// True when a textured quad, at pixel corners `p`, is a rectangle showing its picture upright
// (mirrored or not): SDL's software device copies such a one exactly, and fast.
bool showsUpright(const SDL_Vertex* p, const Quad& q) {
    const Vertex* c = q.corner;
    const float du1 = c[1].uv.x - c[0].uv.x, dv1 = c[1].uv.y - c[0].uv.y;
    const float du3 = c[3].uv.x - c[0].uv.x, dv3 = c[3].uv.y - c[0].uv.y;
    auto x = [p](int i) { return p[i].position.x; };
    auto y = [p](int i) { return p[i].position.y; };
    if (y(0) == y(1) && y(3) == y(2) && x(0) == x(3) && x(1) == x(2)) return dv1 == 0 && du3 == 0;
    if (x(0) == x(1) && x(3) == x(2) && y(0) == y(3) && y(1) == y(2)) return du1 == 0 && dv3 == 0;
    return false;
}

// True when pixel corners `p` form a rectangle with level and plumb edges: SDL's software
// device fills or copies such a one as a rectangle in whole pixels, taking its start and its
// size each cut down to a whole pixel, so neighbours that meet between pixels leave a column
// or a row between them undrawn.
bool isPixelRectangle(const SDL_Vertex* p) {
    auto x = [p](int i) { return p[i].position.x; };
    auto y = [p](int i) { return p[i].position.y; };
    return (y(0) == y(1) && y(3) == y(2) && x(0) == x(3) && x(1) == x(2)) ||
           (x(0) == x(1) && x(3) == x(2) && y(0) == y(3) && y(1) == y(2));
}

// A texture coordinate at a seam between pieces: one whose texel position is within a hair of
// a whole texel is moved to one that gives that whole texel exactly when multiplied by the
// size in floats, as the device does before cutting it down to a whole texel. Both pieces then
// take their texels from the same column, and a picture at its own size stays texel for texel.
float onWholeTexel(float u, int size) {
    if (size <= 0) return u;
    const float n = static_cast<float>(size);
    const float whole = std::round(u * n);
    if (std::fabs(u * n - whole) > 1.0f / 64) return u;
    float v = whole / n;
    for (int k = 0; k < 4 && v * n != whole; ++k) v = std::nextafter(v, v * n < whole ? 1e30f : -1e30f);
    return v * n == whole ? v : u;
}

bool overlaps(float x0, float y0, float x1, float y1, const PixelRect& r) {
    return x1 > static_cast<float>(r.x) && x0 < static_cast<float>(r.x + r.w) && y1 > static_cast<float>(r.y) &&
           y0 < static_cast<float>(r.y + r.h);
}

}  // namespace

Quad makeQuad(const AffineTransform& world, const Rect& local, const UvRect& uv, Rgba8 color) {
    Quad q;
    q.corner[0] = {world.apply({local.minX(), local.minY()}), color, {uv.u0, uv.v1}};
    q.corner[1] = {world.apply({local.maxX(), local.minY()}), color, {uv.u1, uv.v1}};
    q.corner[2] = {world.apply({local.maxX(), local.maxY()}), color, {uv.u1, uv.v0}};
    q.corner[3] = {world.apply({local.minX(), local.maxY()}), color, {uv.u0, uv.v0}};
    return q;
}

struct RenderContext::Impl {
    Impl(SDL_Renderer* d, SDL_Surface* f) : device(d), frame(f), textures(d) {}

    SDL_Renderer* device;
    SDL_Surface* frame;  // set for a software device: turned pictures are drawn here directly
    DeviceTextures textures;
    ViewMapping view;
    bool inFrame = false;
    uint64_t frames = 0;
    RenderStats stats;

    // The frame's queue, drawn at flush.
    std::vector<Command> commands;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    std::vector<PictureDraw> pictures;

    // The texture of the last draw, so that a run of draws of one texture looks it up once.
    const Texture* lastTexture = nullptr;
    uint64_t lastGeneration = 0;
    SDL_Texture* lastDevice = nullptr;
    RasterPicture lastPicture;

    std::vector<PixelRect> clips;  // never empty inside a frame; back() is in effect
    PixelRect queueClip;           // the clip in effect where the queue starts
    bool clearPending = false;     // the frame is cleared before the queue is drawn
    Rgba8 clearColor;

    void forgetLastTexture() {
        lastTexture = nullptr;
        lastDevice = nullptr;
        lastPicture = {};
    }

    // The device copy of `texture` (null when it has none). A texture whose pixels changed
    // during the frame is drawn as it was by the draws queued before the change.
    SDL_Texture* deviceTexture(const Texture& texture) {
        if (&texture == lastTexture && texture.generation() == lastGeneration && lastDevice) return lastDevice;
        if (!commands.empty() && textures.changedSinceCopied(texture)) run();
        bool uploaded = false;
        SDL_Texture* d = textures.get(texture, &uploaded);
        if (uploaded) ++stats.textureUploads;
        if (&texture != lastTexture || texture.generation() != lastGeneration) lastPicture = {};
        lastTexture = &texture;
        lastGeneration = texture.generation();
        lastDevice = d;
        return d;
    }

    RasterPicture picture(const Texture& texture) {
        if (&texture == lastTexture && texture.generation() == lastGeneration && lastPicture.pixels) return lastPicture;
        if (!commands.empty() && textures.changedSinceCopied(texture)) run();
        RasterPicture p = textures.picture(texture);
        if (&texture != lastTexture || texture.generation() != lastGeneration) lastDevice = nullptr;
        lastTexture = &texture;
        lastGeneration = texture.generation();
        lastPicture = p;
        return p;
    }

    // Vertices and indices (relative to the first vertex) go on the last geometry call when it
    // draws with the same texture and blend mode, else on a new one.
    Command& triangles(SDL_Texture* texture, BlendMode blend) {
        if (!commands.empty()) {
            Command& last = commands.back();
            if (last.kind == Command::Kind::Triangles && last.texture == texture && last.blend == blend) return last;
        }
        Command c;
        c.kind = Command::Kind::Triangles;
        c.texture = texture;
        c.blend = blend;
        c.firstVertex = static_cast<int>(vertices.size());
        c.firstIndex = static_cast<int>(indices.size());
        commands.push_back(c);
        ++stats.drawCalls;
        return commands.back();
    }

    void addVertex(Command& c, const Vertex& v) {
        const Vec2 p = view.toPixels(v.position);
        vertices.push_back(SDL_Vertex{{snap(p.x), snap(p.y)}, {v.color.r, v.color.g, v.color.b, v.color.a}, {v.uv.x, v.uv.y}});
        ++c.vertexCount;
    }

    void setClip(const PixelRect& r) {
        Command c;
        c.kind = Command::Kind::Clip;
        c.clip = r;
        if (!commands.empty() && commands.back().kind == Command::Kind::Clip) {
            commands.back() = c;
        } else {
            commands.push_back(c);
        }
    }

    void applyClip(const PixelRect& c) {
        SDL_Rect r{c.x, c.y, c.w, c.h};
        SDL_RenderSetClipRect(device, &r);
    }

    // Draws the queue in order: SDL's draws go through the device, pictures straight into
    // the frame once the device has drawn what came before them.
    void run() {
        if (clearPending) {
            clearPending = false;
            SDL_RenderSetClipRect(device, nullptr);
            SDL_SetRenderDrawBlendMode(device, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(device, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
            SDL_RenderClear(device);
        }
        applyClip(queueClip);
        bool devicePending = false;
        for (const Command& c : commands) {
            switch (c.kind) {
                case Command::Kind::Clip:
                    applyClip(c.clip);
                    break;
                case Command::Kind::Triangles:
                    if (c.texture) {
                        SDL_SetTextureBlendMode(c.texture, sdlBlend(c.blend));
                    } else {
                        SDL_SetRenderDrawBlendMode(device, sdlBlend(c.blend));
                    }
                    SDL_RenderGeometry(device, c.texture, vertices.data() + c.firstVertex, c.vertexCount,
                                       indices.data() + c.firstIndex, c.indexCount);
                    devicePending = true;
                    break;
                case Command::Kind::Picture: {
                    if (devicePending) SDL_RenderFlush(device);
                    devicePending = false;
                    const PictureDraw& d = pictures[static_cast<size_t>(c.picture)];
                    const RasterFrame target{static_cast<uint32_t*>(frame->pixels), frame->w, frame->h, frame->pitch / 4};
                    rasterQuad(target, c.clip, d.picture, d.quad, d.color, c.blend);
                    break;
                }
            }
        }
        queueClip = clips.back();
        commands.clear();
        vertices.clear();
        indices.clear();
        pictures.clear();
    }

    // `snapped`, `exact`: the quad's corners in pixels, as the device gets them and as they
    // are. True when drawn as a picture.
    // `snapped` may be null for a quad whose first edge is clearly neither level nor plumb.
    bool drawPicture(const Texture* texture, const Quad& quad, const SDL_Vertex* snapped, const Vec2* exact,
                     BlendMode blend) {
        if (!frame || !texture || !sameColour(quad) || (snapped && showsUpright(snapped, quad))) return false;
        const RasterPicture pic = picture(*texture);
        if (!pic.pixels) return true;  // nothing to draw
        PictureDraw d;
        d.picture = pic;
        d.color = quad.corner[0].color;
        for (int i = 0; i < 4; ++i) {
            d.quad.corner[i] = exact[i];
            d.quad.texel[i] = {quad.corner[i].uv.x * static_cast<float>(pic.width),
                               quad.corner[i].uv.y * static_cast<float>(pic.height)};
        }
        Command c;
        c.kind = Command::Kind::Picture;
        c.blend = blend;
        c.picture = static_cast<int>(pictures.size());
        c.clip = clips.back();
        pictures.push_back(d);
        commands.push_back(c);
        ++stats.drawCalls;
        stats.triangles += 2;
        return true;
    }
};

RenderContext::RenderContext(SDL_Renderer* device, SDL_Surface* frame)
    : m_impl(std::make_unique<Impl>(device, frame)) {}

RenderContext::~RenderContext() = default;

void RenderContext::drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                                  std::span<const int> indices, BlendMode blend) {
    Impl& s = *m_impl;
    if (!s.inFrame || indices.size() < 3 || s.clips.back().empty()) return;
    for (int i : indices) {
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return;  // a broken mesh draws nothing
    }
    // A mesh wholly outside the clip is left out.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vertex& v : vertices) {
        const Vec2 p = s.view.toPixels(v.position);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    if (!overlaps(x0, y0, x1, y1, s.clips.back())) {
        ++s.stats.culled;
        return;
    }
    // A mesh with a large triangle goes on as small pieces (see kMaxTrianglePixels).
    const size_t whole = indices.size() - indices.size() % 3;
    if (tooLarge({x1 - x0, y1 - y0})) {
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
    }

    SDL_Texture* device = nullptr;
    if (texture) {
        device = s.deviceTexture(*texture);
        if (!device) return;
    }
    Command& c = s.triangles(device, blend);
    const int base = c.vertexCount;
    const size_t firstNew = s.vertices.size();
    for (const Vertex& v : vertices) s.addVertex(c, v);
    for (size_t k = 0; k < whole; ++k) s.indices.push_back(base + indices[k]);
    c.indexCount += static_cast<int>(whole);
    if (device) {
        keepQuarterTurnsOnTrianglePath(s.vertices.data() + firstNew, indices.data(), whole);
    }
    s.stats.triangles += static_cast<int>(whole / 3);
}

void RenderContext::drawQuad(const Texture* texture, const Quad& quad, BlendMode blend) {
    // Corner 3 (top left of an upright quad) first: SDL's software device reads a rectangle
    // from its first corner, and one that starts at the bottom left counts as flipped, whose
    // copy is resampled and loses the picture's last row and column (a text's underscores).
    static constexpr int kQuadIndices[6] = {3, 0, 1, 3, 1, 2};
    Impl& s = *m_impl;
    if (!s.inFrame || s.clips.back().empty()) return;
    const Vertex* c = quad.corner;
    Vec2 exact[4];
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < 4; ++i) {
        const Vec2 q = exact[i] = s.view.toPixels(c[i].position);
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    if (!overlaps(x0, y0, x1, y1, s.clips.back())) {
        ++s.stats.culled;
        return;
    }
    // Most turned pictures are told at a glance and need no corners on the device's grid.
    const bool turned = std::fabs(exact[1].x - exact[0].x) > 0.01f && std::fabs(exact[1].y - exact[0].y) > 0.01f;
    if (turned && s.drawPicture(texture, quad, nullptr, exact, blend)) return;
    SDL_Vertex p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = SDL_Vertex{{snap(exact[i].x), snap(exact[i].y)},
                          {c[i].color.r, c[i].color.g, c[i].color.b, c[i].color.a},
                          {c[i].uv.x, c[i].uv.y}};
    }
    if (!turned && s.drawPicture(texture, quad, p, exact, blend)) return;
    const Size extent{x1 - x0, y1 - y0};
    SDL_Texture* device = nullptr;
    auto queue = [&](const SDL_Vertex* corners) {
        Command& cmd = s.triangles(device, blend);
        const int base = cmd.vertexCount;
        const size_t firstNew = s.vertices.size();
        s.vertices.insert(s.vertices.end(), corners, corners + 4);
        cmd.vertexCount += 4;
        for (int k : kQuadIndices) s.indices.push_back(base + k);
        cmd.indexCount += 6;
        if (device) keepQuarterTurnsOnTrianglePath(s.vertices.data() + firstNew, kQuadIndices, 6);
        s.stats.triangles += 2;
    };
    if (!tooLarge(extent) || isPixelRectangle(p)) {
        if (texture) {
            device = s.deviceTexture(*texture);
            if (!device) return;
        }
    }
    if (!tooLarge(extent)) {
        queue(p);
        return;
    }
    const int nx = static_cast<int>(std::ceil(extent.width / kMaxTrianglePixels));
    const int ny = static_cast<int>(std::ceil(extent.height / kMaxTrianglePixels));
    if (isPixelRectangle(p)) {
        // A large rectangle goes as a grid of rectangles cut at whole pixels, its corners
        // rounded to whole pixels too, so that the device's whole-pixel copies of the pieces
        // meet exactly; each still a rectangle, copied as the whole would have been.
        const bool level = p[0].position.y == p[1].position.y;  // edge 0 -> 1 runs along x
        const float a0 = std::round(level ? p[0].position.x : p[0].position.y);
        const float a1 = std::round(level ? p[1].position.x : p[1].position.y);
        const float b0 = std::round(level ? p[0].position.y : p[0].position.x);
        const float b1 = std::round(level ? p[3].position.y : p[3].position.x);
        const int na = level ? nx : ny, nb = level ? ny : nx;
        // Grid line k of n from `from` to `to`: its whole pixel, and how far along it lies.
        auto line = [](float from, float to, int k, int n, float& at, float& along) {
            at = from + std::round((to - from) * static_cast<float>(k) / static_cast<float>(n));
            along = to != from ? (at - from) / (to - from) : static_cast<float>(k) / static_cast<float>(n);
        };
        const int tw = texture ? texture->width() : 0, th = texture ? texture->height() : 0;
        auto at = [&](int i, int j) {
            float pa, sa, pb, sb;
            line(a0, a1, i, na, pa, sa);
            line(b0, b1, j, nb, pb, sb);
            const Vertex v = lerp(lerp(c[0], c[1], sa), lerp(c[3], c[2], sa), sb);
            Vec2 uv = v.uv;
            // Along edge 0 -> 1 the picture's u runs, along 0 -> 3 its v, however it is turned.
            if (i > 0 && i < na) uv.x = onWholeTexel(uv.x, tw);
            if (j > 0 && j < nb) uv.y = onWholeTexel(uv.y, th);
            return SDL_Vertex{{level ? pa : pb, level ? pb : pa}, {v.color.r, v.color.g, v.color.b, v.color.a},
                              {uv.x, uv.y}};
        };
        for (int j = 0; j < nb; ++j) {
            for (int i = 0; i < na; ++i) {
                const SDL_Vertex piece[4] = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                queue(piece);
            }
        }
        return;
    }
    // Any other large quad goes as a grid of small quads through the triangle path, where
    // pieces meeting between pixels share their edges exactly.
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
    s.clips.push_back(intersect(s.clips.back(), s.view.toPixels(world)));
    if (!s.clips.back().empty()) s.setClip(s.clips.back());
}

void RenderContext::popClip() {
    Impl& s = *m_impl;
    if (!s.inFrame || s.clips.size() <= 1) return;  // the picture area itself is never popped
    s.clips.pop_back();
    s.setClip(s.clips.back());
}

void RenderContext::flush() {
    if (m_impl->inFrame) m_impl->run();
}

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

void RenderContext::beginFrame(const ViewMapping& view, Rgba8 clear) {
    Impl& s = *m_impl;
    s.clearPending = true;
    s.clearColor = clear;
    s.view = view;
    s.inFrame = true;
    ++s.frames;
    s.stats = {};
    s.commands.clear();
    s.vertices.clear();
    s.indices.clear();
    s.pictures.clear();
    s.clips.assign(1, view.pictureArea());
    s.queueClip = view.pictureArea();
}

void RenderContext::endFrame() {
    Impl& s = *m_impl;
    if (!s.inFrame) return;
    s.run();
    s.inFrame = false;
    SDL_RenderSetClipRect(s.device, nullptr);
    if (s.frames % kSweepInterval == 0) {
        s.forgetLastTexture();
        s.textures.sweepUnused();
    }
}

void RenderContext::releaseDeviceTextures() {
    m_impl->forgetLastTexture();
    m_impl->textures.clear();
}

int RenderContext::deviceTextureCount() const { return m_impl->textures.size(); }

}  // namespace eng
