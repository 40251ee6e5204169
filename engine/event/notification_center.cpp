/*
 * Stores observers by name and calls them synchronously when that name is posted. Removal, whether
 * asked for or caused by an observer's death, marks entries dead through kill; sweep erases them
 * once no post is running. That split lets handlers add, remove and post again while the loop in
 * post is still walking the list.
 */
#include "engine/event/notification_center.h"

#include <algorithm>

namespace eng {

NotificationCenter& NotificationCenter::instance() {
    // Never destroyed: observers may die during static destruction and still look here.
    static auto* center = new NotificationCenter();
    return *center;
}

NotificationCenter::NotificationCenter() {
    addDestructionWatcher(this, &NotificationCenter::onObserverDestroyed);
}

NotificationCenter::~NotificationCenter() { removeDestructionWatcher(this); }

void NotificationCenter::onObserverDestroyed(void* self, Ref* dying) {
    static_cast<NotificationCenter*>(self)->removeObserver(dying);
}

void NotificationCenter::addObserver(Ref* observer, const std::string& name, Handler handler) {
    if (!observer || !handler) return;
    EntryList& list = m_byName[name];
    // The first handler wins for a repeated pair. Dead entries do not count, so an observer
    // removed during a post can register again at once.
    for (const auto& e : list)
        if (!e->dead && e->observer == observer) return;
    observer->watchDestruction();
    // Allocated separately so that the entry stays put when the vector grows under a running
    // handler.
    auto e = std::make_unique<Entry>();
    e->observer = observer;
    e->handler = std::move(handler);
    list.push_back(std::move(e));
}

void NotificationCenter::kill(Entry& e) {
    e.dead = true;
    e.observer = nullptr;
    m_needsSweep = true;
    // Outside a post nothing is running the handler, so its captures can go now.
    if (m_posting == 0) e.handler = nullptr;
}

void NotificationCenter::removeObserver(Ref* observer, const std::string& name) {
    auto it = m_byName.find(name);
    if (it == m_byName.end()) return;
    for (auto& e : it->second)
        if (!e->dead && e->observer == observer) kill(*e);
    sweep();
}

void NotificationCenter::removeObserver(Ref* observer) {
    for (auto& [name, list] : m_byName)
        for (auto& e : list)
            if (!e->dead && e->observer == observer) kill(*e);
    sweep();
}

void NotificationCenter::removeAllObservers() {
    for (auto& [name, list] : m_byName)
        for (auto& e : list)
            if (!e->dead) kill(*e);
    sweep();
}

void NotificationCenter::sweep() {
    // Erasing during a post would shift the indexes that post is using, so the work waits for the
    // outermost one.
    if (m_posting > 0 || !m_needsSweep) return;
    m_needsSweep = false;
    for (auto it = m_byName.begin(); it != m_byName.end();) {
        EntryList& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& e) { return e->dead; }),
                   list.end());
        // Names left without observers go too, so the map does not grow with names no longer used.
        it = list.empty() ? m_byName.erase(it) : std::next(it);
    }
}

void NotificationCenter::post(const std::string& name, Ptr<Ref> object) {
    auto it = m_byName.find(name);
    if (it == m_byName.end()) return;
    // The list is not erased while m_posting > 0 (map nodes keep their place when other
    // names are added), and entries added now sit past `count`.
    EntryList& list = it->second;
    size_t count = list.size();
    RefHold holdObject(object);
    ++m_posting;
    for (size_t i = 0; i < count; ++i) {
        Entry& e = *list[i];
        if (e.dead) continue;
        // The handler may drop the last other reference to its observer; this keeps it alive until
        // the call returns.
        RefHold holdObserver(e.observer);
        e.handler(object);
    }
    --m_posting;
    // Does nothing in a nested post, where m_posting is still above 0.
    sweep();
}

int NotificationCenter::observerCount(const std::string& name) const {
    auto it = m_byName.find(name);
    if (it == m_byName.end()) return 0;
    // Dead entries may still be in the list during a post, so its size would count too many.
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(),
                                          [](const auto& e) { return !e->dead; }));
}

}  // namespace eng
