#pragma once
// Actions made of actions: one after another, side by side, repeated.
//
// Time passes exactly through them: the time a child does not use in the step it finishes
// goes to the next child (or the next round) in the same step. A child that uses no time
// (a call-back) runs in the same step as the child before it ends.

#include <vector>

#include "engine/action/action.h"

namespace eng {

using ActionList = std::vector<RefPtr<Action>>;

// Runs its actions one after another: Sequence::create({move, CallBack::create(f)}).
class Sequence : public Action {
public:
    // Null when an entry is null.
    static RefPtr<Sequence> create(ActionList actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    float getDuration() const override { return m_duration; }

private:
    explicit Sequence(ActionList actions);
    ActionList m_actions;
    float m_duration = 0;
    size_t m_index = 0;
    bool m_childStarted = false;
};

// Runs its actions together; ends when the longest one ends.
class Spawn : public Action {
public:
    // Null when an entry is null.
    static RefPtr<Spawn> create(ActionList actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    float getDuration() const override { return m_duration; }

private:
    explicit Spawn(ActionList actions);
    ActionList m_actions;
    float m_duration = 0;
};

// Runs an action `times` times over.
class Repeat : public Action {
public:
    // Null when `action` is null or never ends.
    static RefPtr<Repeat> create(RefPtr<Action> action, int times);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    float getDuration() const override;

private:
    Repeat(RefPtr<Action> action, int times) : m_inner(std::move(action)), m_times(times) {}
    RefPtr<Action> m_inner;
    int m_times;
    int m_count = 0;
};

// Runs an action again and again until stopped. An action that takes no time runs once a
// frame.
class RepeatForever : public Action {
public:
    static RefPtr<RepeatForever> create(RefPtr<Action> action);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    float getDuration() const override { return kForever; }

private:
    explicit RepeatForever(RefPtr<Action> action) : m_inner(std::move(action)) {}
    RefPtr<Action> m_inner;
};

}  // namespace eng
