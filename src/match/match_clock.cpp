/*
 * Counts a match down from 4:59 and tells the caller, tick by tick, what is due. Each start gives
 * 299 counted ticks unless stop ends it sooner.
 */
#include "match/match_clock.h"

#include "engine/base/string_format.h"

void MatchClock::start(bool firstOfScene) {
    m_minutes = 4;
    m_seconds = 59;
    m_fieldDelay = 0;
    m_ticks = 0;
    m_running = true;
    m_shownOver = false;
    if (firstOfScene) m_boardTicks = 0;
}

MatchClock::Tick MatchClock::tick() {
    Tick t;
    if (!m_running) return t;
    t.counted = true;
    ++m_ticks;
    // Raised once, on reaching the limit; a later start keeps the count unless it is the scene's
    // first.
    if (m_boardTicks < kBoardTicks && ++m_boardTicks == kBoardTicks) t.hideBoard = true;
    m_seconds -= 1;
    if (m_fieldDelay < kFieldDelay) ++m_fieldDelay;
    t.fieldTick = m_fieldDelay >= kFieldDelay;
    // Tested before the rollover below, so second 0 triggers modes 1 and 2; the next reading is
    // 60, not 59.
    t.steer[1] = m_seconds % 10 == 0;
    t.steer[2] = m_seconds % 50 == 0;
    t.steer[3] = m_minutes == 0 && m_seconds >= 1 && m_seconds <= 5;
    if (m_seconds < 1) {
        m_seconds = 60;
        if (m_minutes == 1) t.lastMinute = true;
        m_minutes -= 1;
        if (m_minutes < 0) {
            m_running = false;
            m_shownOver = true;
            t.timeUp = true;
        }
    }
    return t;
}

bool MatchClock::stop() {
    // Returns true only for the call that actually stopped a running clock.
    if (!m_running) return false;
    m_running = false;
    return true;
}

std::string MatchClock::minutesText() const {
    if (m_shownOver) return "00";
    return m_minutes > 9 ? eng::stringFormat("%d", m_minutes) : eng::stringFormat("0%d", m_minutes);
}

std::string MatchClock::secondsText() const {
    if (m_shownOver) return "00";
    return m_seconds > 9 ? eng::stringFormat("%d", m_seconds) : eng::stringFormat("0%d", m_seconds);
}
