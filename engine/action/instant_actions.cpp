/*
 * Both actions do all their work in a single execute() call, and an empty function or a null
 * target makes that call do nothing.
 */
#include "engine/action/instant_actions.h"

#include "engine/scene/node.h"

namespace eng {

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) { return RefPtr<CallFunc>(new CallFunc(std::move(fn))); }

void CallFunc::execute() {
    if (m_fn) m_fn();
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) { return RefPtr<RemoveSelf>(new RemoveSelf(cleanup)); }

void RemoveSelf::execute() {
    if (m_target) m_target->removeFromParent(m_cleanup);
}

}  // namespace eng
