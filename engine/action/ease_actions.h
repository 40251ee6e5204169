#pragma once
// Ease: runs an action with its time bent by a curve, e.g.
// Ease::create(ScaleTo::create(0.5f, 1.0f), EaseCurve::Exponential, EaseDirection::Out).
// Any action that ends can be eased, sequences included; the eased action takes as long as
// the one inside.
//
// Curves: Exponential (2^(10 (t - 1)) going in), and Rate (t^rate going in; a rate that is
// not positive counts as 1, no easing). In starts slow, Out ends slow (the In curve turned
// round: t^(1/rate) for Rate), InOut is slow at both ends.

#include "engine/action/action.h"

namespace eng {

enum class EaseCurve { Exponential, Rate };
enum class EaseDirection { In, Out, InOut };

class Ease : public TimedAction {
public:
    // Null (logged) for a null or endless action. `rate` is read by the Rate curve only.
    static RefPtr<Ease> create(RefPtr<Action> action, EaseCurve curve, EaseDirection direction,
                               float rate = 1);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* getInner() const { return m_inner.get(); }

    // The curve: 0 -> 0 and 1 -> 1, never decreasing.
    float ease(float t) const;

private:
    Ease(RefPtr<Action> inner, EaseCurve curve, EaseDirection direction, float rate);

    RefPtr<Action> m_inner;
    EaseCurve m_curve;
    EaseDirection m_direction;
    float m_rate;
    double m_innerTime = 0;
};

}  // namespace eng
