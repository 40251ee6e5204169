/*
 * Combines child actions by passing frame time through them. A step hands dt to a child and gets
 * back what the child did not use; Sequence, Spawn and Repeat return the rest when they end and 0
 * while they still run, so nested composites keep exact time. A call-back in a child may stop the
 * composite in the middle of its step, so m_stopped is checked after a child's step and before the
 * composite goes on.
 */
#include "engine/action/composite_actions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace eng {
namespace {

// Has to run before construction, since the Sequence and Spawn constructors ask each entry for its
// duration.
bool hasNull(const ActionList& list, const char* what) {
    for (const auto& a : list) {
        if (!a) {
            log("%s: ignored a list with a null action", what);
            return true;
        }
    }
    return false;
}

}  // namespace

// --- Sequence ---

RefPtr<Sequence> Sequence::create(ActionList actions) {
    if (hasNull(actions, "Sequence")) return nullptr;
    return RefPtr<Sequence>(new Sequence(std::move(actions)));
}

// An endless child makes the sum infinite, so Repeat and the easings refuse such a sequence as
// well.
Sequence::Sequence(ActionList actions) : m_actions(std::move(actions)) {
    for (const auto& a : m_actions) m_duration += a->getDuration();
}

// No child is started here. Each starts in step() when its turn comes, and so finds the target as
// the earlier ones left it.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_index = 0;
    m_childStarted = false;
}

float Sequence::step(float dt) {
    if (m_done) return dt;
    while (m_index < m_actions.size()) {
        Action* child = m_actions[m_index].get();
        if (!m_childStarted) {
            child->startWithTarget(m_target);
            m_childStarted = true;
        }
        // dt becomes the time left over. With two moves of 0.1 s and a dt of 0.15, the first
        // returns 0.05 and the second starts and runs with it in the same step.
        dt = child->step(dt);
        if (m_stopped) return 0;  // a call-back stopped us
        if (!child->isDone()) return 0;
        child->stop();
        ++m_index;
        m_childStarted = false;
    }
    // An empty sequence gets here at once and hands back the whole dt.
    m_done = true;
    return dt;
}

void Sequence::stop() {
    // At most the current child is live: earlier ones were stopped in step(), later ones have not
    // started in this run.
    if (m_childStarted && m_index < m_actions.size()) {
        Action* child = m_actions[m_index].get();
        if (!child->isStopped()) child->stop();
        m_childStarted = false;
    }
    Action::stop();
}

// --- Spawn ---

RefPtr<Spawn> Spawn::create(ActionList actions) {
    if (hasNull(actions, "Spawn")) return nullptr;
    return RefPtr<Spawn>(new Spawn(std::move(actions)));
}

Spawn::Spawn(ActionList actions) : m_actions(std::move(actions)) {
    for (const auto& a : m_actions) m_duration = std::max(m_duration, a->getDuration());
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (auto& a : m_actions) a->startWithTarget(target);
}

// The leftover belongs to the child that ends last. With children of 0.1 and 0.2 s and a dt of
// 0.25, they return 0.15 and 0.05, and the spawn returns 0.05.
float Spawn::step(float dt) {
    if (m_done) return dt;
    bool allDone = true;
    float leftover = dt;  // the least time left by the children that end now
    for (auto& a : m_actions) {
        // Ended in an earlier step and stopped there; its time must not count again.
        if (a->isDone()) continue;
        float left = a->step(dt);
        if (m_stopped) return 0;
        if (a->isDone()) {
            a->stop();
            leftover = std::min(leftover, left);
        } else {
            allDone = false;
        }
    }
    if (!allDone) return 0;
    m_done = true;
    return leftover;
}

void Spawn::stop() {
    for (auto& a : m_actions)
        if (!a->isStopped()) a->stop();
    Action::stop();
}

// --- Repeat ---

RefPtr<Repeat> Repeat::create(RefPtr<Action> action, int times) {
    // An endless action would never finish its first round, so the count would mean nothing.
    if (!action || std::isinf(action->getDuration())) {
        log("Repeat: ignored %s action", action ? "an endless" : "a null");
        return nullptr;
    }
    return RefPtr<Repeat>(new Repeat(std::move(action), std::max(times, 0)));
}

float Repeat::getDuration() const { return m_inner->getDuration() * static_cast<float>(m_times); }

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_count = 0;
    if (m_times > 0) m_inner->startWithTarget(target);
}

// With zero times the loop is skipped and the whole dt is returned.
float Repeat::step(float dt) {
    if (m_done) return dt;
    while (m_count < m_times) {
        dt = m_inner->step(dt);
        if (m_stopped) return 0;
        if (!m_inner->isDone()) return 0;
        m_inner->stop();
        // Restarted only if another round is due, so the inner action stays stopped after the last
        // one.
        if (++m_count < m_times) m_inner->startWithTarget(m_target);
    }
    m_done = true;
    return dt;
}

void Repeat::stop() {
    // The count check leaves alone an inner action that was never started, as with zero times, or
    // whose rounds are all over.
    if (m_count < m_times && !m_inner->isStopped()) m_inner->stop();
    Action::stop();
}

// --- RepeatForever ---

RefPtr<RepeatForever> RepeatForever::create(RefPtr<Action> action) {
    if (!action) {
        log("RepeatForever: ignored a null action");
        return nullptr;
    }
    return RefPtr<RepeatForever>(new RepeatForever(std::move(action)));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_inner->startWithTarget(target);
}

// Has no end, so it returns 0 on every path. With a round of 0.1 s and a dt of 0.25, two rounds
// finish and the third is given the remaining 0.05 s.
float RepeatForever::step(float dt) {
    for (;;) {
        dt = m_inner->step(dt);
        if (m_stopped || !m_inner->isDone()) return 0;
        m_inner->stop();
        m_inner->startWithTarget(m_target);
        // A round that takes no time would go round for ever within this one frame.
        if (m_inner->getDuration() <= kTimeEpsilon) return 0;
    }
}

void RepeatForever::stop() {
    if (!m_inner->isStopped()) m_inner->stop();
    Action::stop();
}

}  // namespace eng
