#pragma once
// Actions that happen at once: a call-back and removing the node from its parent.

#include <functional>

#include "engine/action/action.h"

namespace eng {

// Calls a function; the usual last step of a sequence.
class CallBack : public InstantAction {
public:
    static RefPtr<CallBack> create(std::function<void()> fn);

protected:
    void execute() override;

private:
    explicit CallBack(std::function<void()> fn) : m_fn(std::move(fn)) {}
    std::function<void()> m_fn;
};

// Removes the node from its parent (with cleanup unless told otherwise). The node lives on
// until the action manager's step returns.
class RemoveSelf : public InstantAction {
public:
    static RefPtr<RemoveSelf> create(bool cleanup = true);

protected:
    void execute() override;

private:
    explicit RemoveSelf(bool cleanup) : m_cleanup(cleanup) {}
    bool m_cleanup;
};

}  // namespace eng
