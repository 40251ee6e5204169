/*
 * Scrolls a container node by moving its position, driven by touches and by per-frame updates.
 * While a finger is down, the touch handlers move the container directly and record a speed; on
 * release the mode becomes Gliding, and update carries the motion on, turning it into an Easing
 * move if it has to come back from an edge. Touching down or setting an offset without animation
 * returns the mode to Still. These moves all pass through moveContainer, which is where the
 * watcher hears of them. Speeds are measured on m_clock, which advances only in update.
 */
#include "engine/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "engine/event/event_dispatcher.h"
#include "engine/render/render_context.h"
#include "engine/scene/conductor.h"
#include "engine/ui/hit_test.h"

namespace eng {
namespace {

// A finger resting longer than this before it lifts gives no glide.
constexpr double kRestingFinger = 0.1;
constexpr float kAnimatedOffsetSeconds = 0.15f;

}  // namespace

RefPtr<ScrollView> ScrollView::create(Size viewSize, Ptr<Node> container) {
    RefPtr<ScrollView> v(new ScrollView());
    if (!v->initView(viewSize, container)) return nullptr;
    return v;
}

bool ScrollView::initView(Size viewSize, Node* container) {
    if (!Node::init()) return false;
    m_viewSize = viewSize;
    // Called on Node explicitly, because this class's own setContentSize sizes the container, not
    // the view.
    Node::setContentSize(viewSize);
    setContainer(container ? container : Node::create().get());

    m_listener = TouchListener::create();
    m_listener->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
    m_listener->onTouchMoved = [this](const Touch& t) { onTouchMoved(t); };
    m_listener->onTouchEnded = [this](const Touch& t) { onTouchEnded(t); };
    // A cancelled touch ends the drag like a lifted finger, so the content still glides or springs
    // back instead of staying past an edge.
    m_listener->onTouchCancelled = [this](const Touch& t) { onTouchEnded(t); };
    addListener(m_listener);
    return true;
}

void ScrollView::onEnter() {
    Node::onEnter();
    // Without updates m_clock stands still and neither glides nor eases advance.
    scheduleUpdate();
}

void ScrollView::setViewSize(Size s) {
    m_viewSize = s;
    Node::setContentSize(s);
}

void ScrollView::setContentSize(Size s) {
    if (m_container) m_container->setContentSize(s);
}

Size ScrollView::getContainerSize() const { return m_container ? m_container->getContentSize() : Size(); }

void ScrollView::setContainer(Ptr<Node> container) {
    // Null is ignored, so once initView has set a container there is always one; the offset
    // methods rely on that and do not check.
    if (!container || container == m_container.get()) return;
    if (m_container) Node::removeChild(m_container);
    m_container = RefPtr<Node>(container);
    m_container->setAnchorPoint({0, 0});
    m_container->setPosition(0, 0);
    // The explicit Node:: matters: the override forwards to m_container, which is already the new
    // node, and would add it to itself.
    Node::addChild(m_container.get(), m_container->getLocalZOrder(), m_container->getTag());
}

void ScrollView::addChild(Ptr<Node> child, int z, int tag) { m_container->addChild(child, z, tag); }

void ScrollView::setTouchEnabled(bool on) {
    m_touchEnabled = on;
    if (!on) m_dragging = false;
}

Vec2 ScrollView::getContentOffset() const { return m_container->getPosition(); }

Vec2 ScrollView::minContainerOffset() const {
    const Size c = getContainerSize();
    const float sx = m_container->getScaleX(), sy = m_container->getScaleY();
    // For a 300 wide view, 1000 of content gives -700, and the same content scaled by 0.5 gives
    // -200. Content smaller than the view would give a positive number; the cap at 0 keeps the
    // lower bound valid for clampOffset.
    return {std::min(0.0f, m_viewSize.width - c.width * sx), std::min(0.0f, m_viewSize.height - c.height * sy)};
}

Vec2 ScrollView::clampOffset(Vec2 o) const {
    const Vec2 lo = minContainerOffset();
    return {std::clamp(o.x, lo.x, 0.0f), std::clamp(o.y, lo.y, 0.0f)};
}

Vec2 ScrollView::alongDirection(Vec2 v) const {
    if (m_direction == ScrollDirection::Horizontal) return {v.x, 0};
    if (m_direction == ScrollDirection::Vertical) return {0, v.y};
    return v;
}

void ScrollView::moveContainer(Vec2 offset) {
    // An unchanged offset is not reported, so the watcher hears real movement only.
    if (offset == m_container->getPosition()) return;
    m_container->setPosition(offset);
    if (m_watcher) m_watcher->onScrolled(this);
}

void ScrollView::setContentOffset(Vec2 offset, bool animated) {
    if (animated) {
        setContentOffsetInDuration(offset, kAnimatedOffsetSeconds);
        return;
    }
    m_mode = Mode::Still;
    moveContainer(offset);
}

void ScrollView::setContentOffsetInDuration(Vec2 offset, float seconds) {
    easeTo(offset, seconds, false);
}

void ScrollView::easeTo(Vec2 target, float seconds, bool notifyAtRest) {
    m_easeFrom = getContentOffset();
    m_easeTo = target;
    m_easeTime = 0;
    m_easeDuration = std::max(seconds, 0.0f);
    m_notifyAtRest = notifyAtRest;
    m_mode = Mode::Easing;
    // With no duration, this update finishes the move at once, since it takes k as 1, rather than
    // waiting for the next frame.
    if (m_easeDuration == 0) update(0);
}

bool ScrollView::onTouchBegan(const Touch& t) {
    // One finger at a time: a second touch is refused while m_dragging is set, and later events
    // are matched by m_touchId.
    if (!m_touchEnabled || m_dragging || !isShownInTree(this) || !containsWorldPoint(this, t.getLocation()))
        return false;
    m_dragging = true;
    m_touchMoved = false;
    m_touchId = t.getId();
    m_mode = Mode::Still;  // a finger catches a gliding view
    m_velocity = {};
    m_lastMoveAt = m_clock;
    return true;
}

void ScrollView::onTouchMoved(const Touch& t) {
    if (!m_dragging || t.getId() != m_touchId) return;
    // The finger's movement in the view's space (the view may be scaled).
    const Vec2 delta = alongDirection(convertToNodeSpace(t.getLocation()) - convertToNodeSpace(t.getPreviousLocation()));
    // Movement purely across the scroll direction does not count as a drag, so lifting after it
    // causes no glide and no rest notice.
    if (delta == Vec2()) return;
    m_touchMoved = true;
    Vec2 next = getContentOffset() + delta;
    if (!m_bounceable) next = clampOffset(next);
    // Several moves can arrive between two updates, with no time passed on m_clock. The floor of
    // one frame avoids a division by zero: 20 units then count as 1200 per second.
    const double elapsed = std::max(m_clock - m_lastMoveAt, 1.0 / 60);
    m_velocity = delta / static_cast<float>(elapsed);
    m_lastMoveAt = m_clock;
    moveContainer(next);
}

void ScrollView::onTouchEnded(const Touch& t) {
    if (!m_dragging || t.getId() != m_touchId) return;
    m_dragging = false;
    if (!m_touchMoved) return;
    if (m_clock - m_lastMoveAt > kRestingFinger) m_velocity = {};
    // Gliding is entered even at zero speed, because the next update decides there whether to
    // spring back or to report rest.
    m_mode = Mode::Gliding;
}

void ScrollView::update(float dt) {
    m_clock += dt;
    if (m_mode == Mode::Gliding) {
        const Vec2 offset = getContentOffset();
        // Past an edge the glide stops and the view springs back.
        if (m_velocity.length() < kStopSpeed || (outside(offset) && m_bounceable)) {
            m_velocity = {};
            const Vec2 inside = clampOffset(offset);
            if (inside == offset) {
                cameToRest();
            } else {
                easeTo(inside, kBounceSeconds, true);
            }
            return;
        }
        Vec2 next = offset + m_velocity * dt;
        if (!m_bounceable) {
            const Vec2 clamped = clampOffset(next);
            // Zero speed at the edge makes the next update find the glide over and report the
            // rest.
            if (!(clamped == next)) m_velocity = {};
            next = clamped;
        }
        moveContainer(next);
        // Scaling the exponent by dt makes the slowdown independent of the frame rate: a 1/30 s
        // step multiplies the speed by 0.95 squared, about 0.9.
        m_velocity = m_velocity * std::pow(kDecelerationPerFrame, dt * 60.0f);
    } else if (m_mode == Mode::Easing) {
        m_easeTime += dt;
        const float k = m_easeDuration > 0 ? std::min(m_easeTime / m_easeDuration, 1.0f) : 1.0f;
        // Fast at first, slow at the end: halfway through the time, 0.75 of the distance is
        // covered.
        const float eased = 1 - (1 - k) * (1 - k);  // ease out
        moveContainer(m_easeFrom + (m_easeTo - m_easeFrom) * eased);
        if (k >= 1) {
            const bool notify = m_notifyAtRest;
            m_mode = Mode::Still;
            if (notify) cameToRest();
        }
    }
}

void ScrollView::cameToRest() {
    // Set before the call, so the watcher finds the view still, and a new move it starts from the
    // callback is kept.
    m_mode = Mode::Still;
    if (m_watcher) m_watcher->scrollViewMoveOver(this);
}

void ScrollView::visit(RenderContext& ctx, const AffineTransform& parentWorld, uint8_t parentOpacity,
                       Rgb parentColor) {
    if (!isVisible()) return;
    const Rect view(0, 0, m_viewSize.width, m_viewSize.height);
    // The clip must surround Node::visit so that it covers the children too, and each push needs
    // its pop; the return for a hidden view comes before either.
    ctx.pushClip(transformedBounds(worldTransformUnder(parentWorld), view));
    Node::visit(ctx, parentWorld, parentOpacity, parentColor);
    ctx.popClip();
}

}  // namespace eng
