/*
 * Drives an inner action on a bent clock. Each update turns progress t into an eased share of the
 * duration and steps the inner action by the difference from the time already handed over, so
 * actions that only accept time steps, such as sequences, can be eased. Starting and stopping are
 * passed on to the inner action, and m_innerTime must be reset with each start.
 */
#include "engine/action/ease_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace eng {

RefPtr<Ease> Ease::create(RefPtr<Action> action, EaseCurve curve, EaseDirection direction, float rate) {
    if (!action || std::isinf(action->getDuration())) {
        log("Ease: ignored %s action", action ? "an endless" : "a null");
        return nullptr;
    }
    return RefPtr<Ease>(new Ease(std::move(action), curve, direction, rate > 0 ? rate : 1));
}

// The duration is read in the base initialiser, before inner is moved into the member.
Ease::Ease(RefPtr<Action> inner, EaseCurve curve, EaseDirection direction, float rate)
    : TimedAction(inner->getDuration()),
      m_inner(std::move(inner)),
      m_curve(curve),
      m_direction(direction),
      m_rate(rate) {}

void Ease::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_inner->startWithTarget(target);
    m_innerTime = 0;
}

void Ease::update(float t) {
    // The inner action is driven forward to the eased time; the curves never go back.
    if (m_inner->isDone()) return;
    double duration = getDuration();
    if (t >= 1) {
        // The whole duration always finishes it, whatever rounding has gathered.
        m_inner->step(static_cast<float>(std::max(duration - m_innerTime, duration)) + 1e-3f);
    } else {
        // With a duration of 0.5 and an eased value of 0.96875 the target is 0.484375 s; clamping
        // the delta at zero keeps rounding from stepping backwards.
        double target = static_cast<double>(ease(t)) * duration;
        double delta = std::max(0.0, target - m_innerTime);
        m_innerTime += delta;
        m_inner->step(static_cast<float>(delta));
    }
    if (m_inner->isDone() && !m_inner->isStopped()) m_inner->stop();
}

void Ease::stop() {
    // An inner action that has already been stopped, by update() or by itself, is not stopped
    // twice.
    if (!m_inner->isStopped()) m_inner->stop();
    TimedAction::stop();
}

namespace {

float exponential(EaseDirection direction, float t) {
    // The formula alone gives about 0.001 at t = 0 when going in, so both ends are pinned.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (direction) {
        case EaseDirection::In: return std::pow(2.0f, 10 * (t - 1));
        case EaseDirection::Out: return 1 - std::pow(2.0f, -10 * t);
        case EaseDirection::InOut:
            t *= 2;
            if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
            return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
    }
    return t;
}

float byRate(EaseDirection direction, float rate, float t) {
    switch (direction) {
        // The clamp keeps a negative t out of pow, which gives NaN for a fractional rate.
        case EaseDirection::In: return t >= 1 ? 1 : std::pow(std::max(t, 0.0f), rate);
        case EaseDirection::Out: return t >= 1 ? 1 : std::pow(std::max(t, 0.0f), 1 / rate);
        case EaseDirection::InOut:
            if (t <= 0) return 0;
            if (t >= 1) return 1;
            t *= 2;
            if (t < 1) return 0.5f * std::pow(t, rate);
            return 1 - 0.5f * std::pow(2 - t, rate);
    }
    return t;
}

}  // namespace

float Ease::ease(float t) const {
    return m_curve == EaseCurve::Exponential ? exponential(m_direction, t) : byRate(m_direction, m_rate, t);
}

}  // namespace eng
