/*
 * Keeps a list of registered listeners and, for every touch start or key, builds a fresh sorted
 * copy of the active ones and calls them in turn. Listeners that claim a touch are stored under
 * its id, and its later phases go straight to them without sorting again. Callbacks can change the
 * lists at any point, so the loops work on copies that hold references and ask isActive again
 * before each call. The count of listeners per owner must stay in step with the list, because
 * lookups and owner cleanup rely on it.
 */
#include "engine/event/event_dispatcher.h"

#include <algorithm>
#include <tuple>

#include "engine/base/log.h"
#include "engine/scene/conductor.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {
namespace {

// Numbers the listener owners in the order the tree is drawn: children with z < 0, the
// node itself, then the other children.
void numberInDrawOrder(const Node* node, const std::unordered_map<const Ref*, int>& owners,
                       std::unordered_map<const Ref*, long>& order, long& next) {
    // The first loop stops at the first child with z of 0 or more, so the children must already be
    // sorted by z. The counter is shared through the whole recursion: a child at -1, its parent
    // and a child at 0 get 0, 1 and 2 if all own listeners.
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberInDrawOrder(children[i].get(), owners, order, next);
    if (owners.count(node)) order[node] = next++;
    for (; i < children.size(); ++i) numberInDrawOrder(children[i].get(), owners, order, next);
}

}  // namespace

EventDispatcher::EventDispatcher() { addDestructionWatcher(this, &EventDispatcher::onOwnerDestroyed); }

EventDispatcher::~EventDispatcher() {
    // The watcher goes first, so owners that die while detachAll releases the listeners no longer
    // call into this object.
    removeDestructionWatcher(this);
    detachAll();
}

void EventDispatcher::onOwnerDestroyed(void* self, Ref* dying) {
    auto* d = static_cast<EventDispatcher*>(self);
    // Quick way out for a Ref that owns no listeners.
    if (!d->m_ownerCounts.count(dying)) return;
    // Compare keys only: the node's own parts are already gone.
    std::vector<EventListener*> doomed;
    // Collected first, because unregister erases from the list being walked.
    for (const auto& l : d->m_listeners)
        if (l->m_ownerKey == dying) doomed.push_back(l.get());
    for (EventListener* l : doomed) d->unregister(l);
}

void EventDispatcher::add(EventListener* listener, Node* node, int priority) {
    if (!listener) return;
    if (listener->m_registered) {
        log("EventDispatcher: ignored a listener that is already registered");
        return;
    }
    listener->m_registered = true;
    listener->m_owner = node;
    listener->m_ownerKey = node;
    listener->m_fixedPriority = priority;
    // Grows with each registration and settles the order between listeners that are otherwise
    // equal.
    listener->m_seq = m_nextSeq++;
    m_listeners.emplace_back(listener);
    if (node) {
        ++m_ownerCounts[node];
        node->watchDestruction();
    }
}

void EventDispatcher::attach(EventListener* listener, Node* node) {
    // Passing null on to add would register the listener as a fixed one with priority 0, active
    // without any node.
    if (!node) {
        log("EventDispatcher: ignored a scene-graph listener without a node");
        return;
    }
    add(listener, node, 0);
}

void EventDispatcher::attachFixed(EventListener* listener, int priority) {
    add(listener, nullptr, priority);
}

void EventDispatcher::unregister(EventListener* listener) {
    auto it = std::find_if(m_listeners.begin(), m_listeners.end(),
                           [&](const RefPtr<EventListener>& l) { return l.get() == listener; });
    if (it == m_listeners.end()) return;
    RefPtr<EventListener> keep = *it;  // the erase must not free it under our feet
    m_listeners.erase(it);
    // Clearing the flag also silences the listener in a dispatch already under way, whose copied
    // list still holds it.
    listener->m_registered = false;
    if (listener->m_ownerKey) {
        auto c = m_ownerCounts.find(listener->m_ownerKey);
        // An entry is erased at zero because its mere presence means "has listeners" to
        // hasListenersFor, and an empty map lets ordered skip the tree walk.
        if (c != m_ownerCounts.end() && --c->second == 0) m_ownerCounts.erase(c);
    }
    listener->m_owner = nullptr;
    listener->m_ownerKey = nullptr;
}

void EventDispatcher::detach(EventListener* listener) {
    if (listener && listener->m_registered) unregister(listener);
}

void EventDispatcher::detachAll(Node* node) {
    if (!node || !m_ownerCounts.count(node)) return;
    std::vector<EventListener*> doomed;
    for (const auto& l : m_listeners)
        if (l->m_owner == node) doomed.push_back(l.get());
    for (EventListener* l : doomed) unregister(l);
}

void EventDispatcher::detachAll() {
    // The copy keeps the loop valid while unregister shrinks the list. Touches still down are then
    // forgotten without a cancelled callback.
    std::vector<RefPtr<EventListener>> all = m_listeners;
    for (const auto& l : all) unregister(l.get());
    m_touches.clear();
}

bool EventDispatcher::hasListenersFor(const Node* node) const { return m_ownerCounts.count(node) > 0; }

EventDispatcher::TouchUse EventDispatcher::touchUseOf(const Node* node) const {
    if (!hasListenersFor(node)) return TouchUse::None;
    TouchUse use = TouchUse::None;
    for (const RefPtr<EventListener>& l : m_listeners) {
        if (l->m_type != EventListener::Type::Touch || l->m_owner != node || !isActive(*l)) continue;
        // One swallowing listener decides the answer, whatever the others do.
        if (static_cast<const TouchListener&>(*l).isSwallowTouches()) return TouchUse::Swallows;
        use = TouchUse::Listens;
    }
    return use;
}

bool EventDispatcher::isActive(const EventListener& l) const {
    // A fixed listener has no owner and needs only to be registered and enabled.
    return l.m_registered && l.m_enabled && (!l.m_owner || l.m_owner->isRunning());
}

std::vector<RefPtr<EventListener>> EventDispatcher::ordered(EventListener::Type type) const {
    std::unordered_map<const Ref*, long> drawIndex;
    if (!m_ownerCounts.empty()) {
        if (Scene* root = Conductor::instance().getRunningScene()) {
            long next = 0;
            numberInDrawOrder(root, m_ownerCounts, drawIndex, next);
        }
    }
    using Key = std::tuple<int, long, uint64_t>;
    std::vector<std::pair<Key, EventListener*>> keyed;
    for (const auto& l : m_listeners) {
        if (l->m_type != type || !isActive(*l)) continue;
        if (l->m_owner) {
            auto it = drawIndex.find(l->m_ownerKey);
            if (it == drawIndex.end()) continue;  // running, but not under the running scene
            // The draw number is negated so that the node drawn last sorts first: numbers 1 and 2
            // become -1 and -2, and -2 comes before -1.
            keyed.push_back({Key{1, -it->second, l->m_seq}, l.get()});
        } else {
            // Groups 0 and 2 put fixed listeners before and after the node listeners in group 1;
            // priority 0 falls in the later group.
            int group = l->m_fixedPriority < 0 ? 0 : 2;
            keyed.push_back({Key{group, l->m_fixedPriority, l->m_seq}, l.get()});
        }
    }
    // The sequence number makes every key different, so an unstable sort still gives one fixed
    // order.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<RefPtr<EventListener>> out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.emplace_back(k.second);
    return out;
}

void EventDispatcher::dispatchTouch(TouchPhase phase, int id, Vec2 location) {
    if (phase != TouchPhase::Began) {
        if (phase == TouchPhase::Moved) {
            auto it = m_touches.find(id);
            if (it == m_touches.end()) return;
            it->second.touch.moveTo(location);
            // Copies: a callback may end touches or register listeners.
            Touch touch = it->second.touch;
            auto claimants = it->second.claimants;
            for (const auto& l : claimants) {
                if (!isActive(*l) || !l->onTouchMoved) continue;
                auto fn = l->onTouchMoved;  // a callback may replace itself
                RefHold holdOwner(l->m_owner);
                fn(touch);
            }
        } else {
            finishTouch(id, phase, location);
        }
        return;
    }

    // The old touch ends where it was last seen, not at the new location.
    if (m_touches.count(id)) finishTouch(id, TouchPhase::Cancelled, m_touches[id].touch.getLocation());
    // The record is built aside and stored after the loop if anyone claimed the touch. Otherwise
    // the id stays unknown, and its moves and end are dropped.
    TouchRecord rec;
    rec.touch = Touch(id, location);
    for (const auto& base : ordered(EventListener::Type::Touch)) {
        auto* l = static_cast<TouchListener*>(base.get());
        if (!isActive(*l) || !l->onTouchBegan) continue;  // an earlier callback may have changed it
        auto fn = l->onTouchBegan;
        RefHold holdOwner(l->m_owner);
        // Swallowing is looked at after this test, so a listener that declines a touch never
        // blocks those behind it.
        if (!fn(rec.touch)) continue;
        rec.claimants.emplace_back(l);
        if (l->isSwallowTouches()) break;
    }
    if (!rec.claimants.empty()) m_touches[id] = std::move(rec);
}

void EventDispatcher::finishTouch(int id, TouchPhase phase, Vec2 location) {
    auto it = m_touches.find(id);
    if (it == m_touches.end()) return;
    // Taken out of the map before any callback runs, so a callback that cancels touches or starts
    // one with the same id cannot finish this one twice.
    TouchRecord rec = std::move(it->second);
    m_touches.erase(it);
    rec.touch.moveTo(location);
    for (const auto& l : rec.claimants) {
        if (!isActive(*l)) continue;
        auto fn = phase == TouchPhase::Ended ? l->onTouchEnded : l->onTouchCancelled;
        if (!fn) continue;
        RefHold holdOwner(l->m_owner);
        fn(rec.touch);
    }
}

void EventDispatcher::cancelAllTouches() {
    std::vector<int> ids;
    for (const auto& [id, rec] : m_touches) ids.push_back(id);
    for (int id : ids) {
        // Looked up again because a callback for an earlier id may already have finished this one.
        auto it = m_touches.find(id);
        if (it != m_touches.end()) finishTouch(id, TouchPhase::Cancelled, it->second.touch.getLocation());
    }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    for (const auto& base : ordered(EventListener::Type::Keyboard)) {
        auto* l = static_cast<KeyListener*>(base.get());
        if (!isActive(*l)) continue;
        // A copy, so the handler may replace itself while it runs. Returning true ends the walk
        // for this press or release.
        KeyHandler fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (!fn) continue;
        RefHold holdOwner(l->m_owner);
        if (fn(code)) break;
    }
}

}  // namespace eng
