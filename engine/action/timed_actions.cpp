/*
 * Changes a node's position, scale, rotation, colour, opacity or visibility over a duration.
 * startWithTarget records the node's state, and update(t) computes the value for progress t from
 * that record rather than adding to the last one, so starting must come before updating. Moves and
 * jumps also read the node's position on each update, to keep what others added.
 */
#include "engine/action/timed_actions.h"

#include <cmath>

#include "engine/scene/node.h"

namespace eng {
namespace {

// Exactly b at the end, so "to" actions land on their value.
float lerp(float a, float b, float t) { return t >= 1 ? b : a + (b - a) * t; }

// Rounds to the nearest value, so 0 to 255 at t = 0.5 gives 128; for t from 0 to 1 the result
// stays between a and b and fits a byte.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(lerp(a, b, t)));
}

}  // namespace

// --- MoveBy / MoveTo ---

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) { return RefPtr<MoveBy>(new MoveBy(duration, delta)); }

void MoveBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    // Both marks start at the same point and the carried part is cleared, so a second run does not
    // inherit the first one's displacement.
    m_start = m_previous = target->getPosition();
    m_carried = {};
}

void MoveBy::update(float t) {
    // Whatever moved the node since our last step (another move, a jump, game code) is
    // carried along.
    m_carried += m_target->getPosition() - m_previous;
    // In a move by 100 from 0, a node at 25 that is pushed to 30 carries 5 from then on and stands
    // at 55 when t is 0.5.
    Vec2 next = pathAt(t) + m_carried;
    m_target->setPosition(next);
    m_previous = next;
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    m_delta = m_end - target->getPosition();
}

// --- JumpBy ---

RefPtr<JumpBy> JumpBy::create(float duration, Vec2 delta, float height, int jumps) {
    return RefPtr<JumpBy>(new JumpBy(duration, delta, height, jumps < 1 ? 1 : jumps));
}

void JumpBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = m_previous = target->getPosition();
    m_carried = {};
}

void JumpBy::update(float t) {
    // Each hop is a parabola of the given height; the last one lands exactly at t = 1.
    float frac = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    if (t >= 1.0f) frac = 0;
    // 4 * frac * (1 - frac) is 0 at both ends of a hop and 1 in the middle; with two jumps, t =
    // 0.25 is the top of the first.
    float y = m_height * 4 * frac * (1 - frac) + m_delta.y * t;
    float x = m_delta.x * t;
    m_carried += m_target->getPosition() - m_previous;
    Vec2 next = m_start + Vec2(x, y) + m_carried;
    m_target->setPosition(next);
    m_previous = next;
}

// --- ScaleTo / ScaleBy ---

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

RefPtr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, sx, sy));
}

void ScaleTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    m_target->setScaleX(lerp(m_startX, m_endX, t));
    m_target->setScaleY(lerp(m_startY, m_endY, t));
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) { return create(duration, factor, factor); }

RefPtr<ScaleBy> ScaleBy::create(float duration, float fx, float fy) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, fx, fy));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The base has just read the starting scale, which the end values depend on, so a repeated run
    // multiplies again from the scale the last one left.
    m_endX = m_startX * m_fx;
    m_endY = m_startY * m_fy;
}

// --- RotateTo / RotateBy ---

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->getRotation();
    // From 350 to 10 the difference is -340, which becomes +20, so the node turns past 360 and
    // ends at 370. fmod leaves less than one full turn, so one correction is enough.
    m_diff = std::fmod(m_end - m_start, 360.0f);
    if (m_diff > 180) m_diff -= 360;
    if (m_diff < -180) m_diff += 360;
}

void RotateTo::update(float t) { m_target->setRotation(m_start + m_diff * t); }

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->getRotation();
}

// Not wrapped, so 720 degrees makes two full turns.
void RotateBy::update(float t) { m_target->setRotation(m_start + m_delta * t); }

// --- TintTo ---

RefPtr<TintTo> TintTo::create(float duration, Rgb color) { return RefPtr<TintTo>(new TintTo(duration, color)); }

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Rgb{r, g, b});
}

void TintTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(float t) {
    m_target->setColor({lerpByte(m_start.r, m_end.r, t), lerpByte(m_start.g, m_end.g, t),
                        lerpByte(m_start.b, m_end.b, t)});
}

// --- FadeTo / FadeIn / FadeOut ---

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t) { m_target->setOpacity(lerpByte(m_start, m_end, t)); }

// Starts from the opacity the node has, so a node already opaque shows no change.
RefPtr<FadeIn> FadeIn::create(float duration) { return RefPtr<FadeIn>(new FadeIn(duration)); }

RefPtr<FadeOut> FadeOut::create(float duration) { return RefPtr<FadeOut>(new FadeOut(duration)); }

// --- Blink ---

RefPtr<Blink> Blink::create(float duration, int times) {
    return RefPtr<Blink>(new Blink(duration, times < 1 ? 1 : times));
}

void Blink::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_originalVisible = target->isVisible();
}

void Blink::update(float t) {
    // Each blink is one slice of the duration: hidden in its first half, shown in the second.
    float slice = 1.0f / static_cast<float>(m_times);
    float m = std::fmod(t, slice);
    // With two blinks a slice is 0.5: t = 0.2 is hidden, 0.3 shown, 0.6 hidden again. At t = 1 the
    // remainder can be 0, which hides the node until stop() restores it.
    m_target->setVisible(m > slice / 2);
}

void Blink::stop() {
    if (m_target) m_target->setVisible(m_originalVisible);
    TimedAction::stop();
}

// --- Delay ---

RefPtr<Delay> Delay::create(float duration) { return RefPtr<Delay>(new Delay(duration)); }

}  // namespace eng
