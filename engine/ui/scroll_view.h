#pragma once
// ScrollView: a window of `viewSize` onto a larger container node. A finger that goes down
// inside the view drags the container along the scroll direction; let go, it glides on and
// slows down, and if it ended up past an edge it springs back inside (bounce). The watcher
// hears every change of the offset (onScrolled) and, once the content is at rest
// after the finger let go, scrollViewMoveOver. The view does not swallow touches: the layer
// around it still hears them.
//
// The content offset is the container's position: (0, 0) shows the container's bottom-left
// corner at the view's bottom-left; the offset runs from minContainerOffset()
// (view size - content size, at most 0) to (0, 0). Moving the container with actions is
// allowed; the view only reads its position.
//
// The node's own content size is the view size (so its anchor works on the view);
// setContentSize sizes the container. Children added to the view go into the container.

#include "engine/event/event_listener.h"
#include "engine/scene/node.h"

namespace eng {

class ScrollView;

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollWatcher {
public:
    virtual ~ScrollWatcher() = default;
    virtual void onScrolled(ScrollView* view) {}
    virtual void onZoomed(ScrollView* view) {}
    // The content came to rest after a drag (after the glide and the bounce).
    virtual void scrollViewMoveOver(ScrollView* view) {}
};

class ScrollView : public Node {
public:
    // `container` null makes an empty one.
    static RefPtr<ScrollView> create(Size viewSize, Ptr<Node> container = nullptr);

    void setViewSize(Size s);
    Size getViewSize() const { return m_viewSize; }
    // The size of the container (what scrolls).
    void setContentSize(Size s) override;
    Size getContainerSize() const;
    Node* getContainer() const { return m_container.get(); }
    void setContainer(Ptr<Node> container);
    // Into the container.
    // Children go to the inner container, whichever addChild is called and through
    // whichever pointer type.
    using Node::addChild;
    void addChild(Ptr<Node> child, int z, int tag) override;

    void setDirection(ScrollDirection d) { m_direction = d; }
    ScrollDirection getDirection() const { return m_direction; }
    void setBounceable(bool on) { m_bounceable = on; }
    bool isBounceable() const { return m_bounceable; }
    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return m_touchEnabled; }
    // Observer: the watcher must outlive the view or be cleared first.
    void setWatcher(ScrollWatcher* d) { m_watcher = d; }
    ScrollWatcher* getWatcher() const { return m_watcher; }

    // Moves the container; `animated` glides there in a short time. Stops a glide in progress.
    void setContentOffset(Vec2 offset, bool animated = false);
    void setContentOffsetInDuration(Vec2 offset, float seconds);
    Vec2 getContentOffset() const;
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return {0, 0}; }
    bool isDragging() const { return m_dragging; }
    // True while the content moves on its own (glide, bounce or animation).
    bool isMoving() const { return m_mode != Mode::Still; }

    void onEnter() override;
    void update(float dt) override;
    void visit(RenderContext& ctx, const AffineTransform& parentWorld, uint8_t parentOpacity,
               Rgb parentColor) override;

    // Glide: the speed is multiplied by this per 1/60 s, and the glide stops under
    // kStopSpeed units per second.
    static constexpr float kDecelerationPerFrame = 0.95f;
    static constexpr float kStopSpeed = 60.0f;
    static constexpr float kBounceSeconds = 0.15f;

protected:
    ScrollView() = default;

private:
    enum class Mode { Still, Gliding, Easing };

    bool initView(Size viewSize, Node* container);
    bool onTouchBegan(const Touch& t);
    void onTouchMoved(const Touch& t);
    void onTouchEnded(const Touch& t);
    Vec2 alongDirection(Vec2 v) const;
    Vec2 clampOffset(Vec2 offset) const;
    bool outside(Vec2 offset) const { return !(clampOffset(offset) == offset); }
    void moveContainer(Vec2 offset);
    void easeTo(Vec2 target, float seconds, bool notifyAtRest);
    void cameToRest();

    RefPtr<Node> m_container;
    RefPtr<TouchListener> m_listener;
    ScrollWatcher* m_watcher = nullptr;
    Size m_viewSize;
    ScrollDirection m_direction = ScrollDirection::Both;
    bool m_bounceable = true;
    bool m_touchEnabled = true;

    bool m_dragging = false;
    bool m_touchMoved = false;
    int m_touchId = -1;
    double m_clock = 0;        // seconds of updates, for the finger's speed
    double m_lastMoveAt = 0;
    Vec2 m_velocity;           // units per second

    Mode m_mode = Mode::Still;
    Vec2 m_easeFrom, m_easeTo;
    float m_easeTime = 0, m_easeDuration = 0;
    bool m_notifyAtRest = false;
};

}  // namespace eng
