#pragma once
// RenderContext: what Node::draw sees. Nodes hand it triangles in world space (design units,
// y up) with a texture, per-vertex colour (tint and opacity) and a blend mode; the context maps
// them to pixels, leaves out what falls wholly outside the clip in effect, and queues the rest
// for the device, which draws the frame's queue when it ends (or at flush). Consecutive draws
// that share the texture and the blend mode become one geometry call. A texture is uploaded to
// the device on first use and again whenever its pixels change.
//
// On a software device every draw goes the fastest way that gives the picture: upright
// pictures (mirrored or not, any scale) as SDL's copies, turned ones through the context's own
// filtered path (quad_raster.h), other meshes as SDL's triangles. Same draws, same bytes.
//
// Main thread only. A context belongs to one Renderer (see renderer.h), which begins and ends
// its frames; draws outside a frame are dropped.

#include <cstdint>
#include <memory>
#include <span>

#include "engine/base/types.h"
#include "engine/render/view_mapping.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace eng {

class Texture;

enum class BlendMode : uint8_t {
    Alpha,     // source over destination by the source's alpha
    Additive,  // source times its alpha added to the destination (glows, sparks)
};

struct Vertex {
    Vec2 position;  // world, design units
    Rgba8 color;  // multiplies the texture's colour; the colour itself without a texture
    Vec2 uv;        // texture coordinates 0..1, v down from the picture's top row
};

// Four corners of a rectangle in the order bottom-left, bottom-right, top-right, top-left.
struct Quad {
    Vertex corner[4];
};

// Texture coordinates of a pixel rectangle (x, y from the top-left) of a texture.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // top-left and bottom-right
};

// The rectangle `local` of a node, under `world`, coloured `color`, textured with `uv`
// (u0,v0 at the top-left corner).
Quad makeQuad(const AffineTransform& world, const Rect& local, const UvRect& uv, Rgba8 color);

struct RenderStats {
    int drawCalls = 0;       // draws sent this frame: geometry calls and turned pictures
    int triangles = 0;       // triangles queued this frame (two a picture)
    int culled = 0;          // draws left out this frame: wholly outside the clip
    int textureUploads = 0;  // textures sent to the device this frame
};

class RenderContext {
public:
    // `device` is borrowed: the Renderer that owns it keeps it alive longer than the context.
    // `frame` (borrowed likewise) is the 32-bit RGB surface a software device draws into: the
    // context then draws turned pictures itself, filtered. Without it (an accelerated
    // device) the device draws everything its own way (nearest texel: filtering costs a
    // software GL driver about a third of its frame rate).
    explicit RenderContext(SDL_Renderer* device, SDL_Surface* frame = nullptr);
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // --- drawing (only between beginFrame and endFrame) ---
    // Queues triangles, three indices each. A null texture fills with the vertex colours.
    void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend = BlendMode::Alpha);
    void drawQuad(const Texture* texture, const Quad& quad, BlendMode blend = BlendMode::Alpha);
    // Restricts later draws to the world rectangle (intersected with the clip in effect)
    // until the matching popClip.
    void pushClip(const Rect& world);
    void popClip();
    // Draws what is queued (endFrame does too).
    void flush();

    const ViewMapping& view() const;
    // `world` moved by less than a pixel so that the node's origin falls on a pixel corner,
    // when it neither turns nor skews (`world` as it is otherwise). Text and panels drawn
    // through it stay crisp: their texels land on pixels instead of between them.
    AffineTransform snapToPixels(const AffineTransform& world) const;
    // Figures of the frame in progress (or of the last one after endFrame).
    const RenderStats& stats() const;
    // Frames begun since the context was made.
    uint64_t frameNumber() const;

    // --- for the Renderer ---
    // The frame is cleared to `clear` (all of it, bars too) before the first draw.
    void beginFrame(const ViewMapping& view, Rgba8 clear = {0, 0, 0, 255});
    void endFrame();
    // Drops every device copy of a texture (the device is about to change).
    void releaseDeviceTextures();
    // Device copies currently held.
    int deviceTextureCount() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
