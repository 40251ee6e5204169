#pragma once
// Intrusive reference counting. Every engine object that is shared (nodes, actions,
// textures) derives from Ref and is held through RefPtr. create(...) functions return a
// RefPtr that is null on failure. There is no manual retain/release in game code.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace eng {

class Ref;

// Registries that hold weak (non-owning) registrations of objects — the scheduler's
// targets, notification observers, listener owners — are told when such an object dies,
// so they never call into a dead one. Main thread only.
using DestructionWatcher = void (*)(void* context, Ref* dying);
void addDestructionWatcher(void* context, DestructionWatcher fn);
void removeDestructionWatcher(void* context);

namespace detail {
void notifyDestroyed(Ref* dying);
}

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() {
        if (m_watched) detail::notifyDestroyed(this);
    }

    void retain() { ++m_refs; }
    void release() {
        if (--m_refs == 0) delete this;
    }
    int32_t referenceCount() const { return m_refs; }

    // Asks that the destruction watchers hear of this object's death (see above).
    void watchDestruction() { m_watched = true; }

private:
    int32_t m_refs = 0;
    bool m_watched = false;
};

// Keeps an object alive for a scope while something calls into it, and marks the scope as
// a callback. This is the engine's one rule for callbacks: a node removed from its parent
// during a callback (a touch, key, menu item, timer, update, action or notification of
// itself or of any descendant) is released only when the outermost callback returns, so the
// node, its children and whatever else was removed with it stay valid to the end.
// An object nobody owns yet (count 0) is not held: holding it would delete it.
class RefHold {
public:
    explicit RefHold(Ref* r);
    ~RefHold();
    RefHold(const RefHold&) = delete;
    RefHold& operator=(const RefHold&) = delete;

    // True while any callback runs.
    static bool inCallback();
    // Keeps `r` (retained) until the outermost callback returns; at once when none runs.
    static void releaseAfterCallbacks(Ref* r);

private:
    Ref* m_r;
};

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adopts a raw pointer (new or already shared): the count goes up by one. Explicit, so
    // that taking ownership is always written out: RefPtr<Sprite>(new Sprite()).
    explicit RefPtr(T* p) : m_p(p) { if (m_p) m_p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U>
    RefPtr(RefPtr<U>&& o) noexcept : m_p(static_cast<T*>(o.detach())) {}
    ~RefPtr() { if (m_p) m_p->release(); }

    RefPtr& operator=(RefPtr o) noexcept { std::swap(m_p, o.m_p); return *this; }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator!() const { return m_p == nullptr; }
    // A named pointer lends its object; a temporary would dangle at the end of the
    // statement (Node* n = Node::create();), so it does not convert.
    operator T*() const& { return m_p; }
    operator T*() && = delete;

    // Keeps `p` instead (an explicit adoption, like the constructor).
    void reset(T* p = nullptr) { RefPtr(p).swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(m_p, o.m_p); }

    // Gives up ownership without releasing; for converting moves only.
    T* detach() { return std::exchange(m_p, nullptr); }

private:
    T* m_p = nullptr;
};

// The parameter of a function that takes an object to keep or to use during the call: a
// raw pointer, a named RefPtr, or a freshly created one (create(...) passed straight in,
// which lives until the end of the calling statement). The callee retains what it keeps.
template <class T>
class Ptr {
public:
    Ptr(std::nullptr_t) {}
    Ptr(T* p) : m_p(p) {}
    template <class U>
    Ptr(const RefPtr<U>& p) : m_p(p.get()) {}

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    operator T*() const { return m_p; }

private:
    T* m_p = nullptr;
};

}  // namespace eng
