#pragma once
// Easings: run an action with its time bent by a curve, e.g.
// EaseExponentialOut::create(ScaleTo::create(0.5f, 1.0f)). Any action that ends can be
// eased, sequences included; the eased action takes as long as the one inside.

#include "engine/action/action.h"

namespace eng {

class EaseAction : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Action* getInner() const { return m_inner.get(); }

    // The curve: 0 -> 0 and 1 -> 1, never decreasing.
    virtual float ease(float t) const = 0;

protected:
    explicit EaseAction(RefPtr<Action> inner);
    // Null (logged) for a null or endless action.
    static bool acceptable(const Action* inner, const char* what);

private:
    RefPtr<Action> m_inner;
    double m_innerTime = 0;
};

class EaseExponentialIn : public EaseAction {
public:
    static RefPtr<EaseExponentialIn> create(RefPtr<Action> action);
    float ease(float t) const override;

private:
    using EaseAction::EaseAction;
};

class EaseExponentialOut : public EaseAction {
public:
    static RefPtr<EaseExponentialOut> create(RefPtr<Action> action);
    float ease(float t) const override;

private:
    using EaseAction::EaseAction;
};

class EaseExponentialInOut : public EaseAction {
public:
    static RefPtr<EaseExponentialInOut> create(RefPtr<Action> action);
    float ease(float t) const override;

private:
    using EaseAction::EaseAction;
};

// t^rate: slow start. A rate that is not positive counts as 1 (no easing).
class EaseIn : public EaseAction {
public:
    static RefPtr<EaseIn> create(RefPtr<Action> action, float rate);
    float ease(float t) const override;

private:
    EaseIn(RefPtr<Action> action, float rate) : EaseAction(std::move(action)), m_rate(rate) {}
    float m_rate;
};

// t^(1/rate): slow end.
class EaseOut : public EaseAction {
public:
    static RefPtr<EaseOut> create(RefPtr<Action> action, float rate);
    float ease(float t) const override;

private:
    EaseOut(RefPtr<Action> action, float rate) : EaseAction(std::move(action)), m_rate(rate) {}
    float m_rate;
};

// Slow at both ends.
class EaseInOut : public EaseAction {
public:
    static RefPtr<EaseInOut> create(RefPtr<Action> action, float rate);
    float ease(float t) const override;

private:
    EaseInOut(RefPtr<Action> action, float rate) : EaseAction(std::move(action)), m_rate(rate) {}
    float m_rate;
};

}  // namespace eng
