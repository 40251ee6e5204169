/*
 * Calls a stored function or removes the target from its parent; either step does nothing when its
 * function or target is missing.
 */
#include "engine/action/instant_actions.h"

#include "engine/scene/node.h"

namespace eng {

RefPtr<CallBack> CallBack::create(std::function<void()> fn) { return RefPtr<CallBack>(new CallBack(std::move(fn))); }

void CallBack::execute() {
    if (m_fn) m_fn();
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) { return RefPtr<RemoveSelf>(new RemoveSelf(cleanup)); }

void RemoveSelf::execute() {
    if (m_target) m_target->removeFromParent(m_cleanup);
}

}  // namespace eng
