#pragma once
// Listeners: what a screen registers with the EventDispatcher to hear touches and keys.
// Set the callbacks, then attach the listener to a node (node->addListener(l)), so it is
// active while the node runs and goes away with the node.

#include <functional>
#include <type_traits>

#include "engine/base/ref.h"
#include "engine/event/key_code.h"
#include "engine/event/touch.h"

namespace eng {

class Node;

class EventListener : public Ref {
public:
    enum class Type { Touch, Keyboard };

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
    TouchListener() : EventListener(Type::Touch) {}
    bool m_swallow = false;
};

// A key callback. One that returns nothing lets the key go on to the listeners below; one
// that returns bool says whether it handled the key (true: the listeners below it in draw
// order do not hear this press or release).
class KeyHandler {
public:
    KeyHandler() = default;
    template <class F, class = std::enable_if_t<std::is_invocable_v<F&, KeyCode>>>
    KeyHandler(F f) {
        if constexpr (std::is_void_v<std::invoke_result_t<F&, KeyCode>>)
            m_fn = [f = std::move(f)](KeyCode k) mutable { f(k); return false; };
        else
            m_fn = std::move(f);
    }
    explicit operator bool() const { return static_cast<bool>(m_fn); }
    bool operator()(KeyCode k) const { return m_fn(k); }

private:
    std::function<bool(KeyCode)> m_fn;
};

// Keys: every active keyboard listener hears every key, topmost first, until one says it
// handled it (a dialog owns the back key while it is open).
class KeyListener : public EventListener {
public:
    static RefPtr<KeyListener> create();

    KeyHandler onKeyPressed;
    KeyHandler onKeyReleased;

private:
    KeyListener() : EventListener(Type::Keyboard) {}
};

}  // namespace eng
