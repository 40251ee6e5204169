/*
 * Runs an inner action on a bent clock. The linear progress t reaches update(), which maps it
 * through the subclass's ease() to a time within the inner action and steps that action by the
 * difference from the time already given. The create() functions call acceptable() first, because
 * the constructor reads the inner duration at once and a finite one is needed to scale the curve.
 */
#include "engine/action/ease_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace eng {

// The base is initialised first, so the duration is read before inner is moved into m_inner.
EaseAction::EaseAction(RefPtr<Action> inner)
    : ActionInterval(inner->getDuration()), m_inner(std::move(inner)) {}

bool EaseAction::acceptable(const Action* inner, const char* what) {
    if (inner && !std::isinf(inner->getDuration())) return true;
    log("%s: ignored %s action", what, inner ? "an endless" : "a null");
    return false;
}

void EaseAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_inner->startWithTarget(target);
    // Back to zero so that the easing can be run again from the start.
    m_innerTime = 0;
}

void EaseAction::update(float t) {
    // The inner action is driven forward to the eased time; the curves never go back.
    if (m_inner->isDone()) return;
    double duration = getDuration();
    if (t >= 1) {
        // The whole duration always finishes it, whatever rounding has gathered.
        m_inner->step(static_cast<float>(std::max(duration - m_innerTime, duration)) + 1e-3f);
    } else {
        // With EaseIn at rate 2 over 1 s, t = 0.5 gives a target of 0.25 s. At t = 0.75 the target
        // is 0.5625 s, so the inner action is stepped by 0.3125 s.
        double target = static_cast<double>(ease(t)) * duration;
        // Rounding in a curve could put the target slightly behind the time already given; a step
        // must not be negative.
        double delta = std::max(0.0, target - m_innerTime);
        m_innerTime += delta;
        m_inner->step(static_cast<float>(delta));
    }
    // The step may have run a call-back that stopped the inner action already, hence the second
    // check.
    if (m_inner->isDone() && !m_inner->isStopped()) m_inner->stop();
}

void EaseAction::stop() {
    if (!m_inner->isStopped()) m_inner->stop();
    ActionInterval::stop();
}

// --- curves ---

RefPtr<EaseExponentialIn> EaseExponentialIn::create(RefPtr<Action> action) {
    if (!acceptable(action.get(), "EaseExponentialIn")) return nullptr;
    return RefPtr<EaseExponentialIn>(new EaseExponentialIn(std::move(action)));
}

float EaseExponentialIn::ease(float t) const {
    // The formula alone gives 2^-10, about 0.001, at t = 0, so the start is pinned. In between, t
    // = 0.5 gives 2^-5 = 0.03125.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.0f, 10 * (t - 1));
}

RefPtr<EaseExponentialOut> EaseExponentialOut::create(RefPtr<Action> action) {
    if (!acceptable(action.get(), "EaseExponentialOut")) return nullptr;
    return RefPtr<EaseExponentialOut>(new EaseExponentialOut(std::move(action)));
}

float EaseExponentialOut::ease(float t) const {
    if (t <= 0) return 0;
    // Without this the curve would stop at 1 - 2^-10, just short of the end. At t = 0.5 it is
    // already at 0.96875.
    if (t >= 1) return 1;
    return 1 - std::pow(2.0f, -10 * t);
}

RefPtr<EaseExponentialInOut> EaseExponentialInOut::create(RefPtr<Action> action) {
    if (!acceptable(action.get(), "EaseExponentialInOut")) return nullptr;
    return RefPtr<EaseExponentialInOut>(new EaseExponentialInOut(std::move(action)));
}

float EaseExponentialInOut::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // Each half of the clock gets its own curve over 0 to 1: t = 0.25 becomes 0.5 and gives
    // 0.015625, and both halves meet at 0.5.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

RefPtr<EaseIn> EaseIn::create(RefPtr<Action> action, float rate) {
    if (!acceptable(action.get(), "EaseIn")) return nullptr;
    return RefPtr<EaseIn>(new EaseIn(std::move(action), rate > 0 ? rate : 1));
}

// Negative t is raised to 0, since std::pow of a negative base with a fractional rate is not a
// number.
float EaseIn::ease(float t) const { return t >= 1 ? 1 : std::pow(std::max(t, 0.0f), m_rate); }

RefPtr<EaseOut> EaseOut::create(RefPtr<Action> action, float rate) {
    if (!acceptable(action.get(), "EaseOut")) return nullptr;
    return RefPtr<EaseOut>(new EaseOut(std::move(action), rate > 0 ? rate : 1));
}

float EaseOut::ease(float t) const { return t >= 1 ? 1 : std::pow(std::max(t, 0.0f), 1 / m_rate); }

RefPtr<EaseInOut> EaseInOut::create(RefPtr<Action> action, float rate) {
    if (!acceptable(action.get(), "EaseInOut")) return nullptr;
    return RefPtr<EaseInOut>(new EaseInOut(std::move(action), rate > 0 ? rate : 1));
}

float EaseInOut::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, m_rate);
    // The first half mirrored: at rate 2, t = 0.75 is doubled to 1.5 and gives 1 - 0.5 * 0.25 =
    // 0.875.
    return 1 - 0.5f * std::pow(2 - t, m_rate);
}

}  // namespace eng
