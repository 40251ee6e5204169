#pragma once
// Easings: run an action with its time bent by a curve, e.g.
// Ease::create(ScaleTo::create(0.5f, 1.0f), EaseCurve::Exponential, EaseDirection::Out). Any action that ends can be
// eased, sequences included; the eased action takes as long as the one inside.

#include "engine/action/action.h"

namespace eng {

class Ease : public TimedAction {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* getInner() const { return m_inner.get(); }

    // The curve: 0 -> 0 and 1 -> 1, never decreasing.
    virtual float ease(float t) const = 0;

protected:
    explicit Ease(RefPtr<Action> inner);
    // Null (logged) for a null or endless action.
    static bool acceptable(const Action* inner, const char* what);

private:
    RefPtr<Action> m_inner;
    double m_innerTime = 0;
};

class Ease : public Ease {
public:
    static RefPtr<Ease> create(RefPtr<Action> action);
    float ease(float t) const override;

private:
    using Ease::Ease;
};

class Ease : public Ease {
public:
    static RefPtr<Ease> create(RefPtr<Action> action);
    float ease(float t) const override;

private:
    using Ease::Ease;
};

class Ease : public Ease {
public:
    static RefPtr<Ease> create(RefPtr<Action> action);
    float ease(float t) const override;

private:
    using Ease::Ease;
};

// t^rate: slow start. A rate that is not positive counts as 1 (no easing).
class Ease : public Ease {
public:
    static RefPtr<Ease> create(RefPtr<Action> action, float rate);
    float ease(float t) const override;

private:
    Ease(RefPtr<Action> action, float rate) : Ease(std::move(action)), m_rate(rate) {}
    float m_rate;
};

// t^(1/rate): slow end.
class Ease : public Ease {
public:
    static RefPtr<Ease> create(RefPtr<Action> action, float rate);
    float ease(float t) const override;

private:
    Ease(RefPtr<Action> action, float rate) : Ease(std::move(action)), m_rate(rate) {}
    float m_rate;
};

// Slow at both ends.
class Ease : public Ease {
public:
    static RefPtr<Ease> create(RefPtr<Action> action, float rate);
    float ease(float t) const override;

private:
    Ease(RefPtr<Action> action, float rate) : Ease(std::move(action)), m_rate(rate) {}
    float m_rate;
};

}  // namespace eng
