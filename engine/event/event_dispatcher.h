#pragma once
// EventDispatcher: hands touches and keys from the host to the listeners.
//
// Order: listeners with a negative fixed priority first (lowest first), then listeners tied
// to nodes in reverse draw order — a node drawn later, on top, is asked first; listeners of
// one node in order of registration — then listeners with a fixed priority of 0 or more.
// A node's listeners are active only while the node runs (visibility is the listener's own
// business), and are removed when the node is cleaned up or dies.
//
// Listeners may register and remove listeners, and remove their own nodes, from inside a
// callback: the dispatcher walks a copy of its list and holds the listener and its node for
// the call. Main thread only.

#include <map>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/event/event_listener.h"
#include "engine/event/key_code.h"
#include "engine/event/touch.h"

namespace eng {

class Node;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // A listener registers once; a second registration is refused (logged).
    void attach(EventListener* listener, Node* node);
    void attachFixed(EventListener* listener, int priority);
    void detach(EventListener* listener);
    void detachAll(Node* node);
    void detachAll();
    bool hasListenersFor(const Node* node) const;
    // How the active touch listeners tied to `node` take touches: none, at least one that
    // listens and lets touches through, or one that swallows them (for scene dumps).
    enum class TouchUse { None, Listens, Swallows };
    TouchUse touchUseOf(const Node* node) const;

    // A touch from the host, in design units with y up. A Began for an id that is still
    // down first cancels the old touch; moves and ends of unknown ids are dropped.
    void dispatchTouch(TouchPhase phase, int id, Vec2 location);
    // Cancels every touch that is down (the app lost focus).
    void cancelAllTouches();
    void dispatchKey(KeyCode code, bool pressed);

private:
    struct TouchRecord {
        Touch touch;
        std::vector<RefPtr<TouchListener>> claimants;  // in the order they claimed
    };

    void add(EventListener* listener, Node* node, int priority);
    void unregister(EventListener* listener);
    bool isActive(const EventListener& l) const;
    std::vector<RefPtr<EventListener>> ordered(EventListener::Type type) const;
    void finishTouch(int id, TouchPhase phase, Vec2 location);
    static void onOwnerDestroyed(void* self, Ref* dying);

    std::vector<RefPtr<EventListener>> m_listeners;  // in order of registration
    std::unordered_map<const Ref*, int> m_ownerCounts;
    std::map<int, TouchRecord> m_touches;
    uint64_t m_nextSeq = 0;
};

}  // namespace eng
