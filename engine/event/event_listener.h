#pragma once
// Listeners: what a screen registers with the EventDispatcher to hear touches and keys.
// Set the callbacks, then register the listener tied to a node
// (attach), so it is active while the node runs and goes
// away with the node.

#include <functional>

#include "engine/base/ref.h"
#include "engine/event/key_code.h"
#include "engine/event/touch.h"

namespace eng {

class Node;

class EventListener : public Ref {
public:
    enum class Type { TouchOneByOne, Keyboard };

    Type getType() const { return m_type; }
    // A disabled listener is skipped, and keeps its registration.
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    bool isRegistered() const { return m_registered; }
    // The node it is tied to (observer; valid while registered), or null.
    Node* getOwner() const { return m_owner; }
    int getFixedPriority() const { return m_fixedPriority; }

protected:
    explicit EventListener(Type type) : m_type(type) {}

private:
    friend class EventDispatcher;
    Type m_type;
    bool m_enabled = true;
    bool m_registered = false;
    Node* m_owner = nullptr;
    const Ref* m_ownerKey = nullptr;  // the owner as the dispatcher's maps know it
    int m_fixedPriority = 0;
    uint64_t m_seq = 0;
};

// Touches one at a time. onTouchBegan returns true to claim the touch: moved, ended and
// cancelled then go to the claimants only. A claim by a swallowing listener keeps the touch
// from the listeners after it.
class TouchListener : public EventListener {
public:
    static RefPtr<TouchListener> create();

    std::function<bool(const Touch&)> onTouchBegan;
    std::function<void(const Touch&)> onTouchMoved;
    std::function<void(const Touch&)> onTouchEnded;
    std::function<void(const Touch&)> onTouchCancelled;

    void setSwallowTouches(bool on) { m_swallow = on; }
    bool isSwallowTouches() const { return m_swallow; }

private:
    TouchListener() : EventListener(Type::TouchOneByOne) {}
    bool m_swallow = false;
};

// Keys: every active keyboard listener hears every key, topmost first.
class KeyListener : public EventListener {
public:
    static RefPtr<KeyListener> create();

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

private:
    KeyListener() : EventListener(Type::Keyboard) {}
};

}  // namespace eng
