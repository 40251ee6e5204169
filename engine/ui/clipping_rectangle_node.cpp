/*
 * Limits a node's drawing to the screen bounds of a region in its own space, and supplies the
 * corner-to-box helper for that.
 */
#include "engine/ui/clipping_rectangle_node.h"

#include <algorithm>

#include "engine/render/render_context.h"

namespace eng {

// All four corners are needed because a rotation can make any of them the extreme one: a 10 x 10
// square turned by 45 degrees gives a box about 14.1 wide.
Rect transformedBounds(const AffineTransform& t, const Rect& local) {
    const Vec2 p[4] = {t.apply({local.minX(), local.minY()}), t.apply({local.maxX(), local.minY()}),
                       t.apply({local.maxX(), local.maxY()}), t.apply({local.minX(), local.maxY()})};
    // Starting from a real corner, not from zero, keeps the origin out of the box.
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& v : p) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

RefPtr<ClippingRectangleNode> ClippingRectangleNode::create(const Rect& region) {
    RefPtr<ClippingRectangleNode> n(new ClippingRectangleNode());
    if (!n->init()) return nullptr;
    n->m_region = region;
    return n;
}

void ClippingRectangleNode::visit(RenderContext& ctx, const AffineTransform& parentWorld,
                                  uint8_t parentOpacity, Color3B parentColor) {
    if (!isVisible()) return;
    if (!m_enabled) {
        Node::visit(ctx, parentWorld, parentOpacity, parentColor);
        return;
    }
    // The region is in this node's space, so its own transform is joined to the parent's first.
    ctx.pushClip(transformedBounds(parentWorld.concat(nodeToParentTransform()), m_region));
    Node::visit(ctx, parentWorld, parentOpacity, parentColor);
    ctx.popClip();
}

}  // namespace eng
