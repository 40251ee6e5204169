/*
 * Runs per-frame updates and keyed timers for targets, in one pass over m_updates and then one
 * over m_timers. Those lists and m_pending own the entries, while each target's record points at
 * them for lookup, pausing and removal. New entries wait in m_pending until the next update merges
 * them, and removed ones are marked dead and freed by sweep once the callbacks are done. That lets
 * a callback schedule or unschedule work, its own included, without disturbing the loops.
 */
#include "engine/scene/scheduler.h"

#include <algorithm>

namespace eng {

Scheduler::Scheduler() { addDestructionWatcher(this, &Scheduler::onTargetDestroyed); }

Scheduler::~Scheduler() { removeDestructionWatcher(this); }

void Scheduler::onTargetDestroyed(void* self, Ref* dying) {
    // The dying target serves just as a map key here. Its entries are marked dead, and the loops
    // test dead before they touch an entry's target.
    static_cast<Scheduler*>(self)->unscheduleAllForTarget(dying);
}

Scheduler::TargetRecord& Scheduler::recordFor(Ref* target, bool paused) {
    auto [it, added] = m_targets.try_emplace(target);
    // The paused argument counts just for a new record. With a target already paused, a timer
    // added with paused = false takes rec.paused and waits as well.
    if (added) {
        it->second.paused = paused;
        target->watchDestruction();
    }
    return it->second;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, Callback fn, bool paused) {
    if (!target || !fn) return;
    TargetRecord& rec = recordFor(target, paused);
    if (rec.update) {
        // Only the priority changes; the new order takes effect at the next merge.
        if (rec.update->priority != priority) {
            rec.update->priority = priority;
            m_resort = true;
        }
        return;
    }
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->fn = std::move(fn);
    e->priority = priority;
    e->seq = m_nextSeq++;
    e->isUpdate = true;
    e->paused = rec.paused;
    // This plain pointer stays good when mergePending moves the unique_ptr to another list,
    // because the Entry itself does not move.
    rec.update = e.get();
    m_pending.push_back(std::move(e));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end() || !it->second.update) return;
    kill(it->second.update);
    it->second.update = nullptr;
    eraseRecordIfEmpty(target);
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.update != nullptr;
}

Scheduler::Entry* Scheduler::findTimer(const std::string& key, const Ref* target) const {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return nullptr;
    for (Entry* e : it->second.timers)
        if (e->key == key) return e;
    return nullptr;
}

void Scheduler::addTimer(Callback fn, Ref* target, float interval, bool once, bool paused,
                         const std::string& key) {
    if (!target || !fn) return;
    if (interval < 0) interval = 0;
    // Reusing a key keeps the first callback and the time already run; the new fn is dropped. A
    // timer at 0.4 s whose interval goes from 1 to 0.5 fires after about 0.1 s more.
    if (Entry* existing = findTimer(key, target)) {
        existing->interval = interval;
        existing->once = once;
        return;
    }
    TargetRecord& rec = recordFor(target, paused);
    auto e = std::make_unique<Entry>();
    e->target = target;
    e->key = key;
    e->fn = std::move(fn);
    e->interval = interval;
    e->once = once;
    e->seq = m_nextSeq++;
    e->paused = rec.paused;
    rec.timers.push_back(e.get());
    m_pending.push_back(std::move(e));
}

void Scheduler::schedule(Callback fn, Ref* target, float interval, bool paused,
                         const std::string& key) {
    addTimer(std::move(fn), target, interval, false, paused, key);
}

void Scheduler::scheduleOnce(Callback fn, Ref* target, float delay, bool paused,
                             const std::string& key) {
    addTimer(std::move(fn), target, delay, true, paused, key);
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    auto& timers = it->second.timers;
    for (size_t i = 0; i < timers.size(); ++i) {
        if (timers[i]->key == key) {
            kill(timers[i]);
            timers.erase(timers.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    eraseRecordIfEmpty(target);
}

bool Scheduler::isScheduled(const std::string& key, const Ref* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    if (it->second.update) kill(it->second.update);
    for (Entry* e : it->second.timers) kill(e);
    m_targets.erase(it);
}

void Scheduler::unscheduleAll() {
    for (auto& [target, rec] : m_targets) {
        if (rec.update) kill(rec.update);
        for (Entry* e : rec.timers) kill(e);
    }
    m_targets.clear();
}

void Scheduler::pauseTarget(Ref* target) {
    auto it = m_targets.find(target);
    // Pausing a target with nothing scheduled leaves no trace, so callers pass the wanted state
    // again when they schedule, as Node does with !m_running.
    if (it == m_targets.end()) return;
    TargetRecord& rec = it->second;
    rec.paused = true;
    if (rec.update) rec.update->paused = true;
    for (Entry* e : rec.timers) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = m_targets.find(target);
    if (it == m_targets.end()) return;
    TargetRecord& rec = it->second;
    rec.paused = false;
    if (rec.update) rec.update->paused = false;
    for (Entry* e : rec.timers) e->paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = m_targets.find(target);
    return it != m_targets.end() && it->second.paused;
}

// Marks an entry for removal without freeing it, as the loops in update may be standing on it.
// Callers must drop the record's pointer too, or it would dangle after the sweep.
void Scheduler::kill(Entry* e) {
    e->dead = true;
    m_needsSweep = true;
    // Outside a frame nothing can be running this callback, so its captures go now.
    if (!m_updating) e->fn = nullptr;
}

void Scheduler::eraseRecordIfEmpty(const Ref* target) {
    auto it = m_targets.find(target);
    if (it != m_targets.end() && !it->second.update && it->second.timers.empty())
        m_targets.erase(it);
}

void Scheduler::mergePending() {
    for (auto& e : m_pending) {
        // A dead entry stays behind in m_pending and is freed by the clear below.
        if (e->dead) continue;
        if (e->isUpdate) {
            m_updates.push_back(std::move(e));
            m_resort = true;
        } else {
            m_timers.push_back(std::move(e));
        }
    }
    m_pending.clear();
    if (m_resort) {
        m_resort = false;
        std::sort(m_updates.begin(), m_updates.end(), [](const auto& a, const auto& b) {
            return a->priority != b->priority ? a->priority < b->priority : a->seq < b->seq;
        });
    }
}

void Scheduler::sweep() {
    if (!m_needsSweep) return;
    m_needsSweep = false;
    auto dead = [](const std::unique_ptr<Entry>& e) { return e->dead; };
    m_updates.erase(std::remove_if(m_updates.begin(), m_updates.end(), dead), m_updates.end());
    m_timers.erase(std::remove_if(m_timers.begin(), m_timers.end(), dead), m_timers.end());
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), dead), m_pending.end());
}

void Scheduler::update(float dt) {
    dt *= m_timeScale;
    mergePending();
    m_updating = true;

    // Entries scheduled from here on wait in m_pending, so these vectors keep their size.
    for (size_t i = 0; i < m_updates.size(); ++i) {
        Entry& e = *m_updates[i];
        // Tested at each turn because a callback earlier in this frame may have unscheduled or
        // paused this entry.
        if (e.dead || e.paused) continue;
        // Keeps the target alive while its callback runs, even if the callback gives up the last
        // other reference.
        RefHold hold(e.target);
        e.fn(dt);
    }

    for (size_t i = 0; i < m_timers.size(); ++i) {
        Entry& e = *m_timers[i];
        if (e.dead || e.paused) continue;
        e.elapsed += dt;
        // A float sum of frame times falls a hair short of a whole interval (60 steps of
        // 1/60 make 0.99999994): within kTimerEpsilon counts as reached, so a 1 s ticker at
        // 60 fps fires every 60 frames, not every 61.
        if (e.elapsed + kTimerEpsilon < e.interval) continue;
        float elapsed = e.elapsed;
        // Restarts from zero, so overshoot is not carried over: an interval of 0.5 with steps of
        // 0.3 fires at 0.6, passes 0.6 to the callback, and next fires 0.6 later. An interval of 0
        // fires on each frame.
        e.elapsed = 0;
        RefHold hold(e.target);
        if (e.once) {
            // Unscheduled before the call, so the callback may schedule its key again.
            Callback fn = std::move(e.fn);
            unschedule(e.key, e.target);
            fn(elapsed);
        } else {
            e.fn(elapsed);
        }
    }

    m_updating = false;
    // Runs after both loops; erasing earlier would shift the indices and could free an entry whose
    // callback is still on the stack.
    sweep();
}

}  // namespace eng
