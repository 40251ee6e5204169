/*
 * Draws part of a sprite's frame as textured geometry, sized by a percentage. The setters only
 * store clamped state; the geometry is built afresh in every draw call, from the sprite's current
 * frame, colour and opacity. Draw then takes one of two paths: a bar becomes a single smaller
 * quad, while a radial sweep becomes a triangle fan whose rim follows the edge of the rectangle.
 * The helpers above the class supply the two halves of the radial case, angles for points and edge
 * points for directions.
 */
#include "engine/ui/progress_timer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/render_context.h"
#include "engine/ui/frame_mapping.h"

namespace eng {
namespace {

constexpr float kTurn = 2 * kPi;

// Angle of `d` measured clockwise from straight up (y up), in [0, 2 pi).
float clockAngle(Vec2 d) {
    // The arguments are swapped from the usual atan2(y, x), which puts zero at straight up and
    // makes angles grow clockwise: right gives pi/2, and left gives -pi/2, which becomes 3 pi/2.
    float a = std::atan2(d.x, d.y);
    return a < 0 ? a + kTurn : a;
}

// Where the ray from `c` in direction `d` leaves the rectangle `r` (c inside r).
Vec2 exitPoint(const Rect& r, Vec2 c, Vec2 d) {
    // Each nonzero component gives the distance to the side it heads for, and the nearest side
    // wins. Zero components are skipped to avoid dividing by zero, so `d` must not be the zero
    // vector or `t` stays infinite.
    float t = std::numeric_limits<float>::infinity();
    if (d.x > 0) t = std::min(t, (r.maxX() - c.x) / d.x);
    if (d.x < 0) t = std::min(t, (r.minX() - c.x) / d.x);
    if (d.y > 0) t = std::min(t, (r.maxY() - c.y) / d.y);
    if (d.y < 0) t = std::min(t, (r.minY() - c.y) / d.y);
    return c + d * t;
}

}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Ptr<Sprite> sprite) {
    RefPtr<ProgressTimer> p(new ProgressTimer());
    if (!p->init()) return nullptr;
    p->setAnchorPoint({0.5f, 0.5f});
    p->setSprite(sprite);
    return p;
}

void ProgressTimer::setSprite(Ptr<Sprite> sprite) {
    m_sprite.reset(sprite);
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percent) { m_percent = std::clamp(percent, 0.0f, 100.0f); }

void ProgressTimer::setMidpoint(Vec2 m) {
    m_midpoint = {std::clamp(m.x, 0.0f, 1.0f), std::clamp(m.y, 0.0f, 1.0f)};
}

void ProgressTimer::draw(RenderContext& ctx, const AffineTransform& world) {
    SpriteFrame* frame = m_sprite ? m_sprite->getSpriteFrame() : nullptr;
    Texture* t = frame ? frame->texture() : nullptr;
    if (!t || m_percent <= 0 || displayedOpacity() == 0) return;
    const FrameMapping map(*frame, *t);
    const Rect r = map.trimmedRect();
    const Rgb own = displayedColor(), tint = m_sprite->getColor();
    const Rgba8 color{static_cast<uint8_t>(own.r * tint.r / 255), static_cast<uint8_t>(own.g * tint.g / 255),
                        static_cast<uint8_t>(own.b * tint.b / 255),
                        static_cast<uint8_t>(displayedOpacity() * m_sprite->getOpacity() / 255)};
    const float f = m_percent / 100.0f;

    if (m_type == ProgressType::Bar) {
        // Centres a strip of length `len` on `mid`, then shifts it back inside 0..1 without
        // shortening it. At f = 0.4, mid 0.5 gives 0.3..0.7, while mid 0 gives -0.2..0.2, shifted
        // to 0..0.4. A zero rate spans the whole axis.
        auto span = [f](float mid, float rate) {
            const float len = rate != 0 ? f : 1.0f;
            float lo = mid - len / 2, hi = mid + len / 2;
            if (lo < 0) { hi -= lo; lo = 0; }
            if (hi > 1) { lo -= hi - 1; hi = 1; }
            return std::make_pair(lo, hi);
        };
        auto [x0, x1] = span(m_midpoint.x, m_rate.x);
        auto [y0, y1] = span(m_midpoint.y, m_rate.y);
        const Rect part(r.minX() + x0 * r.size.width, r.minY() + y0 * r.size.height,
                        (x1 - x0) * r.size.width, (y1 - y0) * r.size.height);
        ctx.drawQuad(t, map.quad(world, part, color));
        return;
    }

    // Radial: a fan around the midpoint, from twelve o'clock to the swept angle.
    const Vec2 c(r.minX() + m_midpoint.x * r.size.width, r.minY() + m_midpoint.y * r.size.height);
    const float sweep = f * kTurn;
    const float side = m_reverse ? -1.0f : 1.0f;  // reversed: the mirror image of the sweep
    auto angleOf = [&](Vec2 p) { return clockAngle({(p.x - c.x) * side, p.y - c.y}); };
    const Vec2 corners[4] = {{r.maxX(), r.maxY()}, {r.maxX(), r.minY()}, {r.minX(), r.minY()}, {r.minX(), r.maxY()}};

    std::vector<Vec2> rim;
    rim.push_back(exitPoint(r, c, {0, 1}));
    std::vector<std::pair<float, Vec2>> passed;
    for (const Vec2& k : corners) {
        // Corners strictly inside the sweep become rim points, so the fan follows the rectangle's
        // outline instead of cutting across it. They must be sorted because an off-centre midpoint
        // or a reversed sweep changes their order.
        const float a = angleOf(k);
        if (a > 0 && a < sweep) passed.emplace_back(a, k);
    }
    std::sort(passed.begin(), passed.end(), [](auto& x, auto& y) { return x.first < y.first; });
    for (auto& [a, k] : passed) rim.push_back(k);
    rim.push_back(exitPoint(r, c, {side * std::sin(sweep), std::cos(sweep)}));

    std::vector<Vertex> vertices;
    std::vector<int> indices;
    vertices.push_back({world.apply(c), color, map.uvAt(c)});
    for (const Vec2& p : rim) vertices.push_back({world.apply(p), color, map.uvAt(p)});
    // Vertex 0 is the midpoint and each neighbouring rim pair closes a triangle. A centred 25%
    // sweep of a square has rim top, top-right corner, right middle: four vertices, two triangles.
    for (int i = 1; i + 1 < static_cast<int>(vertices.size()); ++i) {
        indices.insert(indices.end(), {0, i, i + 1});
    }
    ctx.drawTriangles(t, vertices, indices);
}

}  // namespace eng
