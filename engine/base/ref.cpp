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

namespace {
int g_callbackDepth = 0;
std::vector<Ref*>& releasedInCallbacks() {
    static auto* v = new std::vector<Ref*>();
    return *v;
}
}  // namespace

RefHold::RefHold(Ref* r) : m_r(r && r->referenceCount() > 0 ? r : nullptr) {
    if (m_r) m_r->retain();
    ++g_callbackDepth;
}

RefHold::~RefHold() {
    if (g_callbackDepth == 1) {
        // The outermost callback is over: let go of what it removed. A destructor may
        // remove more; those join the list and go in the same pass.
        auto& list = releasedInCallbacks();
        while (!list.empty()) {
            Ref* r = list.back();
            list.pop_back();
            r->release();
        }
    }
    --g_callbackDepth;
    if (m_r) m_r->release();
}

bool RefHold::inCallback() { return g_callbackDepth > 0; }

void RefHold::releaseAfterCallbacks(Ref* r) {
    if (!r) return;
    if (g_callbackDepth == 0) return;  // nothing to keep it for
    r->retain();
    releasedInCallbacks().push_back(r);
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
