/*
 * Keeps one record per node that has actions and steps those actions each frame. The map finds a
 * node's live record, while the two record lists own the records. An update merges what was added
 * since the last one, steps every record that is neither dead nor paused, then sweeps. Removal in
 * between only empties slots and marks records dead, so callbacks may add or remove actions while
 * the lists are being walked.
 */
#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/node.h"

namespace eng {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Record* ActionManager::find(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: ignored an action without %s", action ? "a target" : "an action");
        return;
    }
    if (action->isScheduled()) {
        log("ActionManager: ignored an action that is already running");
        return;
    }
    Record* rec = find(target);
    if (!rec) {
        // The paused argument counts only for a new record; a node that already has one keeps its
        // current pause state.
        auto fresh = std::make_unique<Record>();
        fresh->target.reset(target);
        fresh->paused = paused;
        rec = fresh.get();
        m_byTarget[target] = rec;
        m_newRecords.push_back(std::move(fresh));
    }
    rec->added.emplace_back(action);
    action->setScheduled(true);
    action->startWithTarget(target);
}

// Empties the slot and clears the scheduled flag before stop() runs, so a removal of the same
// action from inside stop() finds nothing left to do. The local reference keeps the action alive
// until then. The null slot stays in its list, which keeps the indices of a running walk valid.
void ActionManager::dropAction(Record& rec, RefPtr<Action>& slot) {
    RefPtr<Action> a = std::move(slot);
    slot = nullptr;
    a->setScheduled(false);
    if (!a->isStopped()) a->stop();
    m_needsSweep = true;
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->isScheduled()) return;
    Record* rec = find(action->getTarget());
    if (!rec) return;
    for (auto* list : {&rec->actions, &rec->added}) {
        for (auto& slot : *list) {
            if (slot.get() == action) {
                dropAction(*rec, slot);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* a = getActionByTag(tag, target)) removeAction(a);
}

void ActionManager::killRecord(Record& rec) {
    // Marked now, freed by the sweep: the target may be the very node whose method is
    // calling us, and must outlive that call.
    rec.dead = true;
    // Unmapped before the stop() calls below: an action added to this node from one of them gets a
    // fresh record instead of joining the dying one.
    m_byTarget.erase(rec.target.get());
    for (auto* list : {&rec.actions, &rec.added})
        for (auto& slot : *list)
            if (slot) dropAction(rec, slot);
    m_needsSweep = true;
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    if (Record* rec = find(target)) killRecord(*rec);
}

void ActionManager::removeAllActions() {
    for (auto* records : {&m_records, &m_newRecords})
        for (auto& rec : *records)
            if (!rec->dead) killRecord(*rec);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Record* rec = find(target);
    if (!rec) return nullptr;
    for (auto* list : {&rec->actions, &rec->added})
        for (const auto& slot : *list)
            if (slot && slot->getTag() == tag) return slot.get();
    return nullptr;
}

int ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Record* rec = find(target);
    if (!rec) return 0;
    int n = 0;
    for (auto* list : {&rec->actions, &rec->added})
        for (const auto& slot : *list)
            if (slot) ++n;
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    if (Record* rec = find(target)) rec->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Record* rec = find(target)) rec->paused = false;
}

// Slots emptied while waiting are skipped, so an action removed before its first step never
// reaches the stepped list. Order of adding is kept.
void ActionManager::mergeAdded() {
    for (auto& rec : m_records) {
        if (rec->dead || rec->added.empty()) continue;
        for (auto& a : rec->added)
            if (a) rec->actions.push_back(std::move(a));
        rec->added.clear();
    }
    for (auto& rec : m_newRecords) {
        for (auto& a : rec->added)
            if (a) rec->actions.push_back(std::move(a));
        rec->added.clear();
        m_records.push_back(std::move(rec));
    }
    m_newRecords.clear();
}

void ActionManager::sweep() {
    if (!m_needsSweep) return;
    m_needsSweep = false;
    for (auto& rec : m_records) {
        auto& v = rec->actions;
        v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    }
    // Unhooking a record releases its node, which may free other nodes and, through their
    // destructors, come back here: detach the dead records first, then let them go.
    std::vector<std::unique_ptr<Record>> gone;
    // Survivors slide forward in order: with A, dead B and C, the list becomes A, C and one slot
    // is erased.
    auto keep = m_records.begin();
    for (auto& rec : m_records) {
        bool empty = rec->actions.empty() && rec->added.empty();
        if (rec->dead || empty) {
            // A dead record left the map in killRecord, and the node may have a newer record there
            // by now, so only a record that merely ran empty is erased here.
            if (!rec->dead) m_byTarget.erase(rec->target.get());
            gone.push_back(std::move(rec));
        } else {
            *keep++ = std::move(rec);
        }
    }
    m_records.erase(keep, m_records.end());
    // Records born and killed before their first frame.
    for (auto& rec : m_newRecords)
        if (rec->dead) gone.push_back(std::move(rec));
    m_newRecords.erase(std::remove(m_newRecords.begin(), m_newRecords.end(), nullptr),
                       m_newRecords.end());
    gone.clear();
}

void ActionManager::update(float dt) {
    mergeAdded();
    // New targets wait in m_newRecords and new actions in `added`: neither list walked here
    // changes size during the walk.
    for (size_t i = 0; i < m_records.size(); ++i) {
        Record& rec = *m_records[i];
        if (rec.dead || rec.paused) continue;
        RefHold hold(rec.target.get());
        for (size_t j = 0; j < rec.actions.size(); ++j) {
            if (!rec.actions[j]) continue;
            // Holds the action through its own step, which may empty the slot.
            RefPtr<Action> a = rec.actions[j];
            a->step(dt);
            // The slot is compared again because the step may already have dropped this action; a
            // second drop would work on a null slot.
            if (a->isDone() && rec.actions[j].get() == a.get()) dropAction(rec, rec.actions[j]);
            // A step can kill or pause its own record, and the remaining actions must then not
            // move in this frame.
            if (rec.dead || rec.paused) break;
        }
    }
    sweep();
}

}  // namespace eng
