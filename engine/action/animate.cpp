/*
 * Turns elapsed time into an index over all loops and shows the matching named frame on the
 * target. Starting finds the target's FrameDisplay side and remembers its current frame, updates
 * act only when the index changes, and stopping can put the remembered frame back.
 */
#include "engine/action/animate.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

RefPtr<Animate> Animate::create(FrameSequence seq) {
    if (seq.frames.empty()) {
        log("Animate: ignored an animation without frames");
        return nullptr;
    }
    seq.loops = std::max(seq.loops, 1);
    seq.delayPerUnit = std::max(seq.delayPerUnit, 0.0f);
    return RefPtr<Animate>(new Animate(std::move(seq)));
}

RefPtr<Animate> Animate::create(std::vector<std::string> frames, float delayPerUnit, int loops,
                                bool restoreOriginalFrame) {
    return create(FrameSequence{std::move(frames), delayPerUnit, loops, restoreOriginalFrame});
}

// The base is built before the members, so the duration is computed before seq is moved from.
Animate::Animate(FrameSequence seq)
    : TimedAction(seq.delayPerUnit * static_cast<float>(seq.frames.size()) *
                     static_cast<float>(seq.loops)),
      m_seq(std::move(seq)) {}

void Animate::startWithTarget(Node* target) {
    TimedAction::startWithTarget(target);
    m_display = dynamic_cast<FrameDisplay*>(target);
    m_shown = -1;
    m_originalFrame = m_display ? m_display->getSpriteFrameName() : std::string();
}

void Animate::update(float t) {
    if (!m_display) return;
    long total = static_cast<long>(m_seq.frames.size()) * m_seq.loops;
    // From the elapsed time rather than t, so a frame boundary that falls on a frame of the
    // game is not missed by rounding.
    long index = total - 1;
    // With three frames, two loops and a delay of 0.1, 0.35 s gives index 3, which wraps to the
    // first frame; a zero delay goes straight to the last.
    if (t < 1 && m_seq.delayPerUnit > 0)
        index = std::min(index, static_cast<long>(std::floor((getElapsed() + kTimeEpsilon) /
                                                             m_seq.delayPerUnit)));
    if (index == m_shown) return;
    m_shown = index;
    m_display->setSpriteFrame(m_seq.frames[static_cast<size_t>(index) % m_seq.frames.size()]);
}

void Animate::stop() {
    if (m_display && m_seq.restoreOriginalFrame && !m_originalFrame.empty())
        m_display->setSpriteFrame(m_originalFrame);
    TimedAction::stop();
}

}  // namespace eng
