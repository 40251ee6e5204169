/*
 * Fills a node's content rectangle with one colour, drawn as a single quad from the node's
 * displayed colour and opacity.
 */
#include "engine/ui/color_layer.h"

#include "engine/render/render_context.h"

namespace eng {

RefPtr<ColorLayer> ColorLayer::create(Rgba8 color) {
    RefPtr<ColorLayer> l(new ColorLayer());
    if (!l->init()) return nullptr;
    // The colour is split: red, green and blue become the node's colour, alpha its opacity. Draw
    // reads both back in their displayed form.
    l->setColor({color.r, color.g, color.b});
    l->setOpacity(color.a);
    return l;
}

RefPtr<ColorLayer> ColorLayer::create(Rgba8 color, float width, float height) {
    RefPtr<ColorLayer> l = create(color);
    if (l) l->setContentSize(Size(width, height));
    return l;
}

void ColorLayer::draw(RenderContext& ctx, const AffineTransform& world) {
    const Size s = getContentSize();
    if (displayedOpacity() == 0 || s.width <= 0 || s.height <= 0) return;
    const Rgb c = displayedColor();
    // No texture is passed, so the texture coordinates stay empty.
    ctx.drawQuad(nullptr, makeQuad(world, Rect(0, 0, s.width, s.height), UvRect{},
                                   {c.r, c.g, c.b, displayedOpacity()}));
}

}  // namespace eng
