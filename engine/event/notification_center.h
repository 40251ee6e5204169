#pragma once
// NotificationCenter: named notifications, delivered synchronously to every observer of the
// name, in order of registration.
//
// Observers are weak: an observer that dies is removed by itself and never called. During
// a post, observers may add or remove themselves and others, and post again: an observer
// removed during a post is not called after its removal, and one added during a post first
// hears the next post. Observer and object are held for the length of a call. Main thread
// only.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"

namespace eng {

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;

    // Process-wide; never null.
    static NotificationCenter& instance();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // One registration per observer and name: adding the pair again changes nothing.
    void addObserver(Ref* observer, const std::string& name, Handler handler);
    void removeObserver(Ref* observer, const std::string& name);
    // Every name the observer is registered for.
    void removeObserver(Ref* observer);
    void removeAllObservers();
    void post(const std::string& name, Ptr<Ref> object = nullptr);

    int observerCount(const std::string& name) const;

private:
    struct Entry {
        Ref* observer;  // observer: removed when it dies
        Handler handler;
        bool dead = false;
    };
    using EntryList = std::vector<std::unique_ptr<Entry>>;

    void kill(Entry& e);
    void sweep();
    static void onObserverDestroyed(void* self, Ref* dying);

    std::unordered_map<std::string, EntryList> m_byName;
    int m_posting = 0;  // depth of nested posts; entries are swept when it is back at 0
    bool m_needsSweep = false;
};

}  // namespace eng
