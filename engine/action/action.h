#pragma once
// Action: something a node does over time (move, fade, a sequence of those...). Actions
// are run by the ActionManager through Node::runAction and hold no reference to their
// target: the manager holds the target while it has actions.
//
// Time is consumed exactly. step(dt) advances by dt and returns the part of dt the action
// did not need (non-zero only in the step it finishes), so a sequence hands the rest of a
// frame to its next action and a 0.1 s + 0.2 s sequence at 60 fps always ends on frame 18.
// An action counts as finished when less than kTimeEpsilon of it remains, so durations
// that are whole numbers of frames end on that frame despite float rounding.
//
// An action runs on one node at a time; make a new one for each node.

#include <limits>

#include "engine/base/ref.h"

namespace eng {

class Node;

inline constexpr double kTimeEpsilon = 1e-6;
inline constexpr float kForever = std::numeric_limits<float>::infinity();

class Action : public Ref {
public:
    // Binds to `target` and resets to the beginning. Called when the action is run, and
    // again by a parent (sequence, repeat) each time it begins this child.
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the unused part of dt (see above).
    virtual float step(float dt) = 0;
    // Called once when the action ends, finished or stopped early.
    virtual void stop();
    // Total time in seconds; kForever for actions that never end.
    virtual float getDuration() const = 0;

    bool isDone() const { return m_done; }
    bool isStopped() const { return m_stopped; }
    // The node it runs on (observer: the action manager keeps it alive while this runs).
    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Set by the action manager while the action is registered with it.
    bool isScheduled() const { return m_scheduled; }
    void setScheduled(bool s) { m_scheduled = s; }

protected:
    Node* m_target = nullptr;
    bool m_done = false;
    bool m_stopped = false;

private:
    int m_tag = -1;
    bool m_scheduled = false;
};

// An action with a fixed duration that maps its progress 0..1 to the target (update).
class TimedAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    float getDuration() const override { return m_duration; }
    double getElapsed() const { return m_elapsed; }
    // Applies progress t in [0, 1]; t = 1 is the exact end state.
    virtual void update(float t) = 0;

protected:
    explicit TimedAction(float duration) : m_duration(duration > 0 ? duration : 0) {}

private:
    float m_duration;
    double m_elapsed = 0;
};

// An action that happens at once and uses no time.
class InstantAction : public Action {
public:
    float step(float dt) override;
    float getDuration() const override { return 0; }

protected:
    virtual void execute() = 0;
};

}  // namespace eng
