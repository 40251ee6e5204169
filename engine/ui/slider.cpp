/*
 * Lets a finger pick a number in a range by its horizontal place on a track. Touches are turned
 * into values by valueAt and passed to setValue, which clamps them, moves the fill and knob
 * through layout, and then tells the callback. Layout is the reverse mapping, from value to
 * position, so the picture follows the stored value whether it came from a finger or from code.
 */
#include "engine/ui/slider.h"

#include <algorithm>

#include "engine/event/event_dispatcher.h"
#include "engine/scene/conductor.h"
#include "engine/ui/hit_test.h"

namespace eng {

RefPtr<Slider> Slider::create(const std::string& trackFile, const std::string& fillFile,
                              const std::string& knobFile) {
    return createWithSprites(Sprite::create(trackFile), Sprite::create(fillFile), Sprite::create(knobFile));
}

RefPtr<Slider> Slider::createWithSprites(Ptr<Sprite> track, Ptr<Sprite> fill, Ptr<Sprite> knob) {
    RefPtr<Slider> s(new Slider());
    if (!s->initWithSprites(track, fill, knob)) return nullptr;
    return s;
}

bool Slider::initWithSprites(Sprite* track, Sprite* fill, Sprite* knob) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    // Missing sprites are replaced by empty ones, so layout can place all the parts without
    // checks.
    m_track = track ? RefPtr<Sprite>(track) : Sprite::create();
    m_knob = knob ? RefPtr<Sprite>(knob) : Sprite::create();
    m_fill = ProgressTimer::create(fill ? fill : Sprite::create().get());
    m_fill->setType(ProgressType::Bar);
    m_fill->setMidpoint({0, 0.5f});
    m_fill->setBarChangeRate({1, 0});
    setContentSize(m_track->getContentSize());
    addChild(m_track);
    addChild(m_fill);
    addChild(m_knob);

    m_listener = TouchListener::create();
    m_listener->setSwallowTouches(true);
    m_listener->onTouchBegan = [this](const Touch& t) { return onTouchBegan(t); };
    m_listener->onTouchMoved = [this](const Touch& t) { setValue(valueAt(t.getLocation())); };
    m_listener->onTouchEnded = [this](const Touch& t) {
        // Cleared before the last setValue, so a callback run by it finds tracking already off.
        m_tracking = false;
        setValue(valueAt(t.getLocation()));
    };
    m_listener->onTouchCancelled = [this](const Touch&) { m_tracking = false; };
    addListener(m_listener);
    layout();
    return true;
}

void Slider::setMinimumValue(float v) {
    m_min = v;
    // The upper bound is raised along with the lower, since std::clamp needs them in order: a
    // minimum of 5 over a maximum of 1 makes both 5.
    m_max = std::max(m_max, m_min);
    setValue(m_value);
    layout();
}

void Slider::setMaximumValue(float v) {
    m_max = std::max(v, m_min);
    setValue(m_value);
    // Needed even if the value did not change, when setValue returns early: 5 of 10 sits halfway,
    // 5 of 20 at a quarter.
    layout();
}

void Slider::setValue(float v) {
    v = std::clamp(v, m_min, m_max);
    if (v == m_value) return;
    m_value = v;
    layout();
    if (m_callback) {
        // The callback may release the slider or replace the stored callback; the extra reference
        // and the copy keep both alive until it returns.
        RefPtr<Slider> self(this);
        Callback cb = m_callback;
        cb(this, m_value);
    }
}

void Slider::layout() {
    const Size s = getContentSize();
    // An empty range counts as 0 instead of dividing by zero.
    const float f = m_max > m_min ? (m_value - m_min) / (m_max - m_min) : 0;
    m_track->setPosition(s.width / 2, s.height / 2);
    m_fill->setPosition(s.width / 2, s.height / 2);
    m_fill->setPercentage(f * 100);
    m_knob->setPosition(f * s.width, s.height / 2);
}

float Slider::valueAt(Vec2 world) const {
    const float w = getContentSize().width;
    if (w <= 0) return m_min;
    // On a 200 wide track with range 10 to 30, x = 50 gives f = 0.25 and the value 15. Fingers
    // beyond the ends give the end values.
    const float f = std::clamp(convertToNodeSpace(world).x / w, 0.0f, 1.0f);
    return m_min + f * (m_max - m_min);
}

bool Slider::onTouchBegan(const Touch& t) {
    if (!m_enabled || !isShownInTree(this)) return false;
    // At either end the knob is positioned on the track's edge and may reach past it, so it is
    // tested separately.
    if (!containsWorldPoint(this, t.getLocation()) && !containsWorldPoint(m_knob, t.getLocation())) return false;
    m_tracking = true;
    setValue(valueAt(t.getLocation()));
    return true;
}

}  // namespace eng
