#pragma once
// NineSlice: a nine-slice sprite. The picture is cut by its cap insets into corners,
// edges and a centre; stretched to the content size, the corners keep their size, the
// edges stretch along their length and the centre both ways. When the content is smaller
// than the two corners together, the corners shrink in proportion.
//
// Cap insets are a rectangle of the picture (pixels, y down from its top-left): its origin
// is the left and top border, its size the stretchable centre. An empty or impossible
// rectangle means the middle third of each side. The anchor starts at the centre and the
// content size at the picture's size.

#include <string>

#include "engine/resource/sprite_frame.h"
#include "engine/scene/node.h"

namespace eng {

class NineSlice : public Node {
public:
    static RefPtr<NineSlice> create(const std::string& file, const Rect& capInsets = {});
    static RefPtr<NineSlice> createFromFrame(const std::string& frameName,
                                                          const Rect& capInsets = {});
    static RefPtr<NineSlice> createWithSpriteFrame(Ptr<SpriteFrame> frame, const Rect& capInsets = {});

    bool init() override;

    void setCapInsets(const Rect& insets) { m_insets = insets; }
    Rect getCapInsets() const { return m_insets; }
    // The size to stretch to; the same as setContentSize.
    void setPreferredSize(Size s) { setContentSize(s); }
    Size getPreferredSize() const { return getContentSize(); }
    // The picture's own size.
    Size getOriginalSize() const;
    SpriteFrame* getSpriteFrame() const { return m_frame.get(); }
    // The frame name it was made from (createFromFrame), else empty.
    const std::string& getSpriteFrameName() const { return m_frameName; }

    void draw(RenderContext& ctx, const AffineTransform& world) override;

protected:
    NineSlice() = default;

private:
    void setFrame(Ptr<SpriteFrame> frame);

    RefPtr<SpriteFrame> m_frame;
    std::string m_frameName;
    Rect m_insets;
};

}  // namespace eng
