/*
 * Limits a node's subtree to a rectangle by wrapping the ordinary Node visit in a clip push and
 * pop.
 */
#include "engine/ui/clip_rect.h"

#include "engine/render/render_context.h"

namespace eng {

RefPtr<ClipRect> ClipRect::create(const Rect& region) {
    RefPtr<ClipRect> n(new ClipRect());
    if (!n->init()) return nullptr;
    n->m_region = region;
    return n;
}

void ClipRect::visit(RenderContext& ctx, const AffineTransform& parentWorld,
                                  uint8_t parentOpacity, Rgb parentColor) {
    if (!isVisible()) return;
    if (!m_enabled) {
        Node::visit(ctx, parentWorld, parentOpacity, parentColor);
        return;
    }
    // The region is in the node's own space, so the node's transform is applied first. Each push
    // needs its pop, or later siblings would be clipped too.
    ctx.pushClip(transformedBounds(worldTransformUnder(parentWorld), m_region));
    Node::visit(ctx, parentWorld, parentOpacity, parentColor);
    ctx.popClip();
}

}  // namespace eng
