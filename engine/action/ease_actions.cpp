#include "engine/action/ease_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace eng {

Ease::Ease(RefPtr<Action> inner)
    : TimedAction(inner->getDuration()), m_inner(std::move(inner)) {}

bool Ease::acceptable(const Action* inner, const char* what) {
    if (inner && !std::isinf(inner->getDuration())) return true;
    log("%s: ignored %s action", what, inner ? "an endless" : "a null");
    return false;
}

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
        double target = static_cast<double>(ease(t)) * duration;
        double delta = std::max(0.0, target - m_innerTime);
        m_innerTime += delta;
        m_inner->step(static_cast<float>(delta));
    }
    if (m_inner->isDone() && !m_inner->isStopped()) m_inner->stop();
}

void Ease::stop() {
    if (!m_inner->isStopped()) m_inner->stop();
    TimedAction::stop();
}

// --- curves ---

RefPtr<Ease> Ease::create(RefPtr<Action> action, EaseCurve::Exponential, EaseDirection::In) {
    if (!acceptable(action.get(), "Ease")) return nullptr;
    return RefPtr<Ease>(new Ease(std::move(action)));
}

float Ease::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2.0f, 10 * (t - 1));
}

RefPtr<Ease> Ease::create(RefPtr<Action> action, EaseCurve::Exponential, EaseDirection::Out) {
    if (!acceptable(action.get(), "Ease")) return nullptr;
    return RefPtr<Ease>(new Ease(std::move(action)));
}

float Ease::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return 1 - std::pow(2.0f, -10 * t);
}

RefPtr<Ease> Ease::create(RefPtr<Action> action, EaseCurve::Exponential, EaseDirection::InOut) {
    if (!acceptable(action.get(), "Ease")) return nullptr;
    return RefPtr<Ease>(new Ease(std::move(action)));
}

float Ease::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(2.0f, 10 * (t - 1));
    return 0.5f * (2 - std::pow(2.0f, -10 * (t - 1)));
}

RefPtr<Ease> Ease::create(RefPtr<Action> action, EaseCurve::Rate, EaseDirection::In, float rate) {
    if (!acceptable(action.get(), "Ease")) return nullptr;
    return RefPtr<Ease>(new Ease(std::move(action), rate > 0 ? rate : 1));
}

float Ease::ease(float t) const { return t >= 1 ? 1 : std::pow(std::max(t, 0.0f), m_rate); }

RefPtr<Ease> Ease::create(RefPtr<Action> action, EaseCurve::Rate, EaseDirection::Out, float rate) {
    if (!acceptable(action.get(), "Ease")) return nullptr;
    return RefPtr<Ease>(new Ease(std::move(action), rate > 0 ? rate : 1));
}

float Ease::ease(float t) const { return t >= 1 ? 1 : std::pow(std::max(t, 0.0f), 1 / m_rate); }

RefPtr<Ease> Ease::create(RefPtr<Action> action, EaseCurve::Rate, EaseDirection::InOut, float rate) {
    if (!acceptable(action.get(), "Ease")) return nullptr;
    return RefPtr<Ease>(new Ease(std::move(action), rate > 0 ? rate : 1));
}

float Ease::ease(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, m_rate);
    return 1 - 0.5f * std::pow(2 - t, m_rate);
}

}  // namespace eng
