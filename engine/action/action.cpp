/*
 * Keeps the clock of timed and instant actions: starting rewinds the state, and each step turns
 * frame time into progress and returns what it did not use.
 */
#include "engine/action/action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    m_target = target;
    m_done = false;
    m_stopped = false;
}

void Action::stop() { m_stopped = true; }

void TimedAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
}

float TimedAction::step(float dt) {
    if (m_done) return dt;
    double remaining = static_cast<double>(m_duration) - m_elapsed;
    // A zero duration ends here, so the division below never meets it. With 0.05 left and dt 0.1,
    // 0.05 goes back.
    if (static_cast<double>(dt) + kTimeEpsilon >= remaining) {
        m_elapsed = m_duration;
        m_done = true;
        update(1.0f);
        return static_cast<float>(std::max(0.0, static_cast<double>(dt) - remaining));
    }
    m_elapsed += dt;
    update(static_cast<float>(m_elapsed / m_duration));
    return 0;
}

float InstantAction::step(float dt) {
    if (!m_done) {
        m_done = true;
        execute();
    }
    return dt;
}

}  // namespace eng
