#pragma once
// ClipRect: its children are drawn only inside a rectangle of its own space.
// The clip is the rectangle's axis-aligned bounds on the screen (a turned clipping node
// clips to the box around the turned rectangle). Clips nest: inside another clip, the
// intersection applies.

#include "engine/scene/node.h"

namespace eng {

class ClipRect : public Node {
public:
    static RefPtr<ClipRect> create(const Rect& region = {});

    void setClippingRegion(const Rect& region) { m_region = region; }
    const Rect& getClippingRegion() const { return m_region; }
    void setClippingEnabled(bool on) { m_enabled = on; }
    bool isClippingEnabled() const { return m_enabled; }

    void visit(RenderContext& ctx, const AffineTransform& parentWorld, uint8_t parentOpacity,
               Rgb parentColor) override;

protected:
    ClipRect() = default;

private:
    Rect m_region;
    bool m_enabled = true;
};

}  // namespace eng
