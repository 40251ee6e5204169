#include "engine/base/ref.h"

#include <algorithm>
#include <vector>

namespace eng {
namespace {

struct Watcher {
    void* context;
    DestructionWatcher fn;
};

// Never destroyed: objects may die during static destruction and still look here.
std::vector<Watcher>& watchers() {
    static auto* w = new std::vector<Watcher>();
    return *w;
}

}  // namespace

void addDestructionWatcher(void* context, DestructionWatcher fn) {
    removeDestructionWatcher(context);
    watchers().push_back({context, fn});
}

void removeDestructionWatcher(void* context) {
    auto& w = watchers();
    w.erase(std::remove_if(w.begin(), w.end(), [&](const Watcher& x) { return x.context == context; }),
            w.end());
}

RefHold::RefHold(Ref* r) {
    for (Ref* p = r; p && p->referenceCount() > 0; p = p->owningRef()) {
        p->retain();
        if (m_count < kInline) m_inline[m_count++] = p;
        else m_deeper.push_back(p);
    }
}

RefHold::~RefHold() {
    // Innermost first: a parent released before its child could free the child's link.
    for (int i = 0; i < m_count; ++i) m_inline[i]->release();
    for (Ref* p : m_deeper) p->release();
}

namespace detail {
void notifyDestroyed(Ref* dying) {
    // A watcher may free other objects (and so re-enter here) or remove a watcher: walk a
    // copy, and skip any watcher that has gone since the walk began.
    std::vector<Watcher> copy = watchers();
    for (const Watcher& w : copy) {
        const auto& live = watchers();
        bool present = std::any_of(live.begin(), live.end(),
                                   [&](const Watcher& x) { return x.context == w.context; });
        if (present) w.fn(w.context, dying);
    }
}
}  // namespace detail

}  // namespace eng
