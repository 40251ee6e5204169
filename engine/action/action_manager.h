#pragma once
// ActionManager: steps every running action once per frame. It runs as a per-frame update
// of the scheduler at the system priority, so actions move before any node's update.
//
// The manager holds (retains) a node for as long as the node has actions, and holds each
// action while stepping it, so an action whose callback removes its own node finishes the
// call safely. Actions added during a frame take their first step in the next frame.
// Actions of paused targets (nodes that are not running) keep their state and do not step.
// Main thread only.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/action.h"
#include "engine/base/ref.h"

namespace eng {

class Node;

class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    // Starts `action` on `target` (startWithTarget happens now). An action that is already
    // running is refused (logged).
    void addAction(Action* action, Node* target, bool paused);
    // Stops the action (its stop() runs now) and drops it.
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    int getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Record {
        RefPtr<Node> target;
        std::vector<RefPtr<Action>> actions;  // null slots are swept after the frame
        std::vector<RefPtr<Action>> added;    // waiting for the next frame
        bool paused = false;
        bool dead = false;
    };

    Record* find(const Node* target) const;
    void dropAction(Record& rec, RefPtr<Action>& slot);
    void killRecord(Record& rec);
    void mergeAdded();
    void sweep();

    std::vector<std::unique_ptr<Record>> m_records;   // in order of first action
    std::vector<std::unique_ptr<Record>> m_newRecords;
    std::unordered_map<const Node*, Record*> m_byTarget;  // live records only
    bool m_needsSweep = false;
};

}  // namespace eng
