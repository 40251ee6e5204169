#pragma once
// Node: the unit of the scene graph. A parent holds its children (RefPtr); children are
// drawn and hit-tested in z-order, stable for equal z (order of addition). Transforms are
// position, anchor (a fraction of the content size), scale x/y, rotation in degrees
// clockwise, flip x/y. A node is "running" while it is in the running scene's tree; its
// timers, actions and listeners only tick while it is running and are dropped for good
// when it is removed from its parent (cleanup).

#include <functional>
#include <string>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace eng {

class Action;
class EventListener;
class RenderContext;
class Scene;

class Node : public Ref {
public:
    static RefPtr<Node> create();
    virtual bool init() { return true; }
    ~Node() override;

    // --- tree ---
    void addChild(Ptr<Node> child);
    void addChild(Ptr<Node> child, int z);
    // Every way of adding a child ends here, so a container that overrides it (a scroll
    // view adding to its inner node) is used whichever overload or pointer type is called.
    virtual void addChild(Ptr<Node> child, int z, int tag);
    // addChild(child) keeps the child's z and tag; adding a node that has a parent, or an
    // ancestor of this node, is refused (logged). A child added to a running node enters.
    //
    // Removes from the parent; cleanup stops this subtree's actions, timers and listeners.
    void removeFromParent(bool cleanup = true);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren(bool cleanup = true);
    Node* getChildByTag(int tag) const;
    // Children in draw order (sorted by z, then by order of addition). The list itself is
    // re-sorted and changed in place: copy it to walk it while changing z-orders or the tree.
    const std::vector<RefPtr<Node>>& getChildren() const;
    int getChildrenCount() const { return static_cast<int>(m_children.size()); }
    Node* getParent() const { return m_parent; }
    void reorderChild(Node* child, int z);
    Scene* getScene() const;

    // --- properties ---
    void setPosition(Vec2 p) {
        m_position = p;
        m_placed = true;
        markTransformChanged();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    // True once the position has been set, to the origin too: the scene dump tells a node
    // placed at (0, 0) on purpose from one never placed at all.
    bool isPlaced() const { return m_placed; }
    void setPositionX(float x) { setPosition(x, m_position.y); }
    void setPositionY(float y) { setPosition(m_position.x, y); }
    void setAnchorPoint(Vec2 a) { m_anchor = a; markTransformChanged(); }
    Vec2 getAnchorPoint() const { return m_anchor; }
    virtual void setContentSize(Size s) { m_contentSize = s; markTransformChanged(); }
    Size getContentSize() const { return m_contentSize; }
    void setScale(float s) { m_scaleX = m_scaleY = s; markTransformChanged(); }
    void setScaleX(float s) { m_scaleX = s; markTransformChanged(); }
    void setScaleY(float s) { m_scaleY = s; markTransformChanged(); }
    float getScale() const { return m_scaleX; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    void setRotation(float degrees) { m_rotation = degrees; markTransformChanged(); }
    float getRotation() const { return m_rotation; }
    void setFlippedX(bool f) { m_flipX = f; markTransformChanged(); }
    void setFlippedY(bool f) { m_flipY = f; markTransformChanged(); }
    bool isFlippedX() const { return m_flipX; }
    bool isFlippedY() const { return m_flipY; }
    void setVisible(bool v) { m_visible = v; }
    bool isVisible() const { return m_visible; }
    // Opacity 0..255 and tint; both multiply into the children's (cascading).
    void setOpacity(uint8_t o) { m_opacity = o; }
    uint8_t getOpacity() const { return m_opacity; }
    void setColor(Rgb c) { m_color = c; }
    Rgb getColor() const { return m_color; }
    int getLocalZOrder() const { return m_z; }
    void setLocalZOrder(int z);
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    const std::string& getName() const { return m_name; }
    void setName(std::string n) { m_name = std::move(n); }

    // --- transforms ---
    // Parent space <- node space (content rectangle at origin 0,0).
    AffineTransform nodeToParentTransform() const;
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    Vec2 convertToNodeSpace(Vec2 world) const;
    Vec2 convertToWorldSpace(Vec2 local) const;
    // The content rectangle in the parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // --- lifecycle ---
    // Called when the node joins (leaves) the running scene's tree; they resume (pause)
    // its timers and actions, then pass on to the children. Overrides must call these.
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops every action, timer and listener of this node (not of its children).
    virtual void cleanup();

    // --- scheduling (keyed by this node; see Scheduler) ---
    using TimerCallback = std::function<void(float dt)>;
    // Calls update(dt) every frame; lower priorities first, equal ones in order of scheduling.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt) {}
    // Repeats `cb` every `interval` seconds (0 = every frame), named by `key`.
    void schedule(TimerCallback cb, float interval, const std::string& key);
    // Runs `cb` once after `delay` seconds.
    void scheduleOnce(TimerCallback cb, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // --- events ---
    // Attaches a touch or key listener to this node: it hears events while the node runs,
    // in the node's draw order, and is dropped when the node is cleaned up.
    void addListener(Ptr<EventListener> listener);

    // --- actions (see ActionManager) ---
    Action* runAction(Ptr<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    int getNumberOfRunningActions() const;

    // --- drawing ---
    // Draws this node's own content; `world` is node space -> world (design units).
    // The default draws nothing; sprites, labels and the like override it.
    virtual void draw(RenderContext& ctx, const AffineTransform& world) {}
    // Walks the subtree in z-order: children with z < 0, this node, the rest. Invisible
    // nodes are skipped with their subtrees. Neither visit nor draw may change the tree.
    // The node's world transform is kept from one visit to the next and worked out again
    // only when the node's own transform or `parentWorld` (an ancestor's) has changed.
    virtual void visit(RenderContext& ctx, const AffineTransform& parentWorld,
                       uint8_t parentOpacity, Rgb parentColor);
    // The opacity and tint in effect for this node during visit (cascaded).
    uint8_t displayedOpacity() const { return m_displayedOpacity; }
    Rgb displayedColor() const { return m_displayedColor; }

    // The number of nodes alive now (up by one per node made, down by one per node
    // destroyed); tests and benchmarks read it.
    static int liveNodeCount();

protected:
    Node();
    void sortChildrenIfNeeded() const;
    // Node space -> world for a visit under `parentWorld` (kept; see visit).
    const AffineTransform& worldTransformUnder(const AffineTransform& parentWorld);

private:
    void setParent(Node* p) { m_parent = p; }
    void markTransformChanged() { m_transformDirty = m_worldDirty = true; }
    void detachChild(size_t index, bool cleanup);
    void cleanupSubtree();

    Node* m_parent = nullptr;  // observer: the parent outlives its link to us
    mutable std::vector<RefPtr<Node>> m_children;
    mutable bool m_childrenDirty = false;
    uint64_t m_orderOfArrival = 0;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_flipX = false, m_flipY = false;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    Rgb m_color;
    uint8_t m_displayedOpacity = 255;
    Rgb m_displayedColor;
    int m_z = 0;
    int m_tag = -1;
    std::string m_name;
    bool m_running = false;
    bool m_placed = false;
    mutable bool m_transformDirty = true;
    bool m_worldDirty = true;  // beside the flag above: a change writes to one cache line
    mutable AffineTransform m_transform;
    // Used only while drawing, so kept apart from what the frame loop touches:
    // the cosine and sine of m_sinCosDegrees (a node that moves without turning needs no
    // new ones), and the world transform of the last visit with the parent's it was made under.
    mutable float m_sinCosDegrees = 0, m_cos = 1, m_sin = 0;
    AffineTransform m_world;
    AffineTransform m_worldParent;

    friend class Scene;
    friend class Conductor;
};

inline constexpr int kInvalidTag = -1;

}  // namespace eng
