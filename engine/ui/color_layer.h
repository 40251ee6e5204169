#pragma once
// ColorLayer: a layer filled with one colour (dimming backdrops, panels). Its colour and
// opacity are the node's, so fades and tints apply to it.

#include "engine/base/types.h"
#include "engine/scene/layer.h"

namespace eng {

class ColorLayer : public Layer {
public:
    // Covers the visible area.
    static RefPtr<ColorLayer> create(Rgba8 color);
    static RefPtr<ColorLayer> create(Rgba8 color, float width, float height);

    void draw(RenderContext& ctx, const AffineTransform& world) override;

protected:
    ColorLayer() = default;
};

}  // namespace eng
